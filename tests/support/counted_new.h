#pragma once
// Counts the heap allocations of a test program: a test program that links the `test_counted_new`
// object library has the global operator new (every form, nothrow too) replaced by one that counts
// and calls malloc. Tests read the count before and after the work that must not allocate.
namespace testsupport {

// operator new calls since the program started.
long NewCalls();

}  // namespace testsupport
