// What one measurement costs on the board: the thirteen calls a host makes
// for one person (male, 30 years, 175 cm, 70 kg, 500 ohm), each fed from the
// one before as the header's call order says, counted in instructions; then
// each export alone, called with that person's figures, and the self-check.
// Run under qemu with -icount shift=0, where every instruction advances the
// virtual clock by one nanosecond: RISC-V's minstret then counts
// instructions, and the Cortex-M SysTick counts the virtual clock at the
// board's rate. Either counter is calibrated against a loop of known length,
// so the printed figure is instructions, argument set-up and calls included.
#include <stdint.h>

#include "algorithm-quorin-self-check.h"
#include "algorithm-quorin.h"
#include "semihosting.hpp"

namespace {

#if defined(__arm__)
volatile uint32_t* const systick_control = reinterpret_cast<volatile uint32_t*>(0xE000E010);
volatile uint32_t* const systick_reload = reinterpret_cast<volatile uint32_t*>(0xE000E014);
volatile uint32_t* const systick_current = reinterpret_cast<volatile uint32_t*>(0xE000E018);

void start_counter() {
    *systick_reload = 0xFFFFFF;
    *systick_current = 0;
    *systick_control = 5;  // enabled, the processor's clock, no interrupt
    while (*systick_current == 0) {
        // until the first tick has loaded the reload value
    }
}
// SysTick counts down from 2^24 - 1.
uint32_t counter() { return 0xFFFFFF - *systick_current; }

// `n` times two instructions. (GCC hands Thumb-1 inline assembly to the
// assembler in the old divided syntax unless it says otherwise.)
void known_loop(uint32_t n) {
    __asm__ volatile(".syntax unified\n 1: subs %0, %0, #1\n bne 1b" : "+r"(n)::"cc");
}
#elif defined(__riscv)
void start_counter() {}
uint32_t counter() {
    uint32_t n;
    // (RV32IMAC's -march names no CSR extension; the board has it.)
    __asm__ volatile(".option push\n" QUORIN_RISCV_ZICSR "csrr %0, minstret\n .option pop"
                     : "=r"(n));
    return n;
}
void known_loop(uint32_t n) { __asm__ volatile("1: addi %0, %0, -1\n bnez %0, 1b" : "+r"(n)); }
#endif

// The person, read through volatile so that nothing is known at compile
// time; the results go to a volatile sink.
volatile int sex = 1, age = 30, height_cm = 175, impedance = 500;
volatile double weight = 70.0;
volatile double sink;

void chain() {
    const double height = getHeight(height_cm);
    const double bmi = getBMI(weight, height);
    const double fat = getBFR(sex, bmi, impedance, age);
    const double water = getVWC(sex, bmi, impedance, age);
    const double muscle = getROM(sex, weight, height, age, impedance);
    const double bone = getBM(sex, 0.0, height, age, impedance, weight);
    const int visceral = getUVI(sex, weight, height, age, impedance);
    const int metabolic = getBMR(sex, weight, height, age, impedance);
    const int body_age = getBodyAge(age, bmi, sex);
    const double subcutaneous = getSFR(sex, age, fat);
    const double skeletal = getROSM(age, sex, muscle, 0.0);
    const double lean_water = getVWCOFPC(weight, (fat * weight) / 100.0, 73.0);
    const double protein = getPP(fat, water, bone, weight, age, sex);
    sink =
        ((((subcutaneous + skeletal) + lean_water) + protein) + visceral) + (metabolic + body_age);
}

// Each export alone, its arguments read as the chain's are. The empty run
// (the same loop, one store) is taken from each.
volatile double height_m = 1.75, bmi = 22.8, fat = 17.7125716109557, water = 60.1359365442649,
                muscle = 52.414, bone = 2.9;

struct Alone {
    const char* name;
    void (*run)();
};

const Alone alone[] = {
    {"(nothing)", [] { sink = 0.0; }},
    {"getHeight", [] { sink = getHeight(height_cm); }},
    {"getBMI", [] { sink = getBMI(weight, height_m); }},
    {"getBM", [] { sink = getBM(sex, 0.0, height_m, age, impedance, weight); }},
    {"getROM", [] { sink = getROM(sex, weight, height_m, age, impedance); }},
    {"getVWC", [] { sink = getVWC(sex, bmi, impedance, age); }},
    {"getVWCOFPC", [] { sink = getVWCOFPC(weight, fat, 73.0); }},
    {"getBFR", [] { sink = getBFR(sex, bmi, impedance, age); }},
    {"getSFR", [] { sink = getSFR(sex, age, fat); }},
    {"getROSM", [] { sink = getROSM(age, sex, muscle, 0.0); }},
    {"getPP", [] { sink = getPP(fat, water, bone, weight, age, sex); }},
    {"getUVI", [] { sink = getUVI(sex, weight, height_m, age, impedance); }},
    {"getBMR", [] { sink = getBMR(sex, weight, height_m, age, impedance); }},
    {"getBodyAge", [] { sink = getBodyAge(age, bmi, sex); }},
    {"self-check", [] { sink = algorithm_quorin_self_check(); }},
};

}  // namespace

extern "C" int quorin_test() {
    constexpr uint32_t loop_iterations = 100000;
    constexpr uint32_t chains = 100;
    start_counter();
    uint32_t before = counter();
    known_loop(loop_iterations);
    const uint32_t loop_counts = counter() - before;
    before = counter();
    for (uint32_t i = 0; i < chains; ++i) {
        chain();
    }
    const uint32_t chain_counts = counter() - before;
    if (loop_counts == 0) {
        semihosting::write("the counter does not advance: run with -icount shift=0\n");
        return 1;
    }
    // instructions = counts * (2 * loop_iterations / loop_counts), per chain
    const uint64_t instructions =
        (static_cast<uint64_t>(chain_counts) * 2 * loop_iterations + loop_counts * chains / 2) /
        (static_cast<uint64_t>(loop_counts) * chains);
    semihosting::write("thirteen-call chain: ");
    semihosting::write_unsigned(instructions);
    semihosting::write(" instructions\n");

    // counts * 2 * loop_iterations / loop_counts per run, less the empty run's.
    constexpr uint32_t runs = 100;
    uint64_t empty = 0;
    semihosting::write("each export alone (and the self-check), instructions per call:");
    for (const Alone& a : alone) {
        before = counter();
        for (uint32_t i = 0; i < runs; ++i) {
            a.run();
        }
        const uint32_t counts = counter() - before;
        const uint64_t per_run =
            (static_cast<uint64_t>(counts) * 2 * loop_iterations + loop_counts * runs / 2) /
            (static_cast<uint64_t>(loop_counts) * runs);
        if (a.name[0] == '(') {
            empty = per_run;
            continue;
        }
        semihosting::write(" ");
        semihosting::write(a.name);
        semihosting::write(" ");
        semihosting::write_unsigned(per_run > empty ? per_run - empty : 0);
    }
    semihosting::write("\n");
    return 0;
}
