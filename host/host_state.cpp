/*
 * Defines the single HostState instance that every host file shares.
 */
#include "host/host_state.h"

HostState host;
