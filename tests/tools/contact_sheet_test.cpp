// The sheet's captions show each moment with all its digits, so they tell every pair apart.
#include "tools/intro-render/contact_sheet.h"

#include <gtest/gtest.h>
#include <set>

namespace {

// caption_decimals returns the fewest decimals that give every time a distinct caption. With one
// decimal, 0.99 and 1 would both read 1.0, so the first case needs 2. With two decimals, 9.999 and
// 10 would both read 10.00, so the second needs 3. time_caption writes 0.995 with more digits than
// asked instead of rounding it to 1.00.
TEST(SheetCaptions, HaveTheDecimalsThatTellTheMomentsApart) {
    struct Case {
        std::vector<double> times;
        int decimals;
    };
    for (const Case& c :
         {Case{{0.3, 0.99, 1, 67.3}, 2}, Case{{9.999, 10}, 3}, Case{{12.3456, 12.3457}, 4},
          Case{{0.00002, 0.00005}, 5}, Case{{1.0000001, 1.0000002}, 7}}) {
        EXPECT_EQ(caption_decimals(c.times), c.decimals);
        std::set<std::string> captions;
        for (const double t : c.times) {
            captions.insert(time_caption(t, caption_decimals(c.times)));
        }
        EXPECT_EQ(captions.size(), c.times.size());
    }
    EXPECT_EQ(time_caption(12.5, 2), "12.50 s");
    EXPECT_EQ(time_caption(0.995, 2), "0.995 s") << "never rounded away";
    EXPECT_EQ(time_caption(30.0, 3), "30.000 s");
}

} // namespace
