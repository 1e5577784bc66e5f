#pragma once

// Adds every family's kind looks, once per process however often it is called. The shell
// calls it before it builds a view; so do the test programs and benchmarks that build views.
void registerKindLooks();
