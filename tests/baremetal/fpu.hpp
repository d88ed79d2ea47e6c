// The board's FPU state, set by name for the runs that check that the
// self-check notices an FPU rounding other than to nearest or flushing
// subnormal numbers to zero.
#ifndef QUORIN_BAREMETAL_FPU_HPP
#define QUORIN_BAREMETAL_FPU_HPP

namespace fpu {

// "toward-zero", "upward", "downward", "nearest-away" (RISC-V) or
// "flush-to-zero" (Arm); "nearest" is the state at reset. False, and nothing
// set, for a mode this CPU's FPU does not have or a CPU without one.
bool set_mode(const char* name);

}  // namespace fpu

#endif
