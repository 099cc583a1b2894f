#pragma once
// For test programs over the component library: the units that the tests
// take as running (the component base with its object links, the image
// classes and, over the look-and-feel library, the control layer's
// services) start once before the first test and stop after the last, as
// the program's own start and stop do for it. The other units are started
// by the tests that need them.
namespace testing_support {

// Starts those units again, after a test stopped them.
void StartTestProgramUnits();
void StopTestProgramUnits();

}  // namespace testing_support
