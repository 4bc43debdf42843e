// The shader's text as it was before its passes were trimmed for speed, kept unedited as the
// reference that the trimmed shader must match pixel for pixel. Generated from
// tests/shader/fixtures/reference_shader.glsl at build time.
#pragma once

extern const char* const reference_shader;
