/*
 * The entry point only calls host_main, which never returns.
 */
#include "host/host_main.h"

int main() { ulmix::host::host_main(); }
