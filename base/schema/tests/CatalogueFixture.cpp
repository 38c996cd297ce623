// The catalogue writer of the record layer's tests, compiled into this test program too: the
// schema tests build their database folders through it.
#include "base/records/tests/SSMkAccDDFixture.cpp"
