#include "usage.hpp"

#include "exports.hpp"

#ifndef QUORIN_VERSION
#error "QUORIN_VERSION must give the project version"
#endif

namespace quorin_tool {

std::string usage_text() {
    std::string text =
        "Usage:\n"
        "  quorin report --sex male|female --age YEARS --height CM --weight KG\n"
        "                --impedance OHM [--hydration PCT] [--json]\n"
        "  quorin call NAME ARG...\n"
        "  quorin --help | --version\n"
        "\n"
        "report  runs one measurement through the library as a host does (height,\n"
        "        index, composition figures, derived rates), each result passed on at\n"
        "        full precision, and prints a table rounded for display, or with\n"
        "        --json every figure at full precision. --hydration is the water\n"
        "        share of lean tissue in per cent (default 73.2). Age, height and\n"
        "        impedance are whole numbers; sex may also be given as 1 or 2.\n"
        "\n"
        "call    evaluates one export with raw arguments in its own order and prints\n"
        "        the result (a double in its shortest round-trip form). Double\n"
        "        arguments accept nan, inf and -inf. The exports:\n";
    for (const Export& e : exports()) {
        text += "          " + e.signature() + "\n";
    }
    text +=
        "\n"
        "Examples:\n"
        "  quorin report --sex male --age 30 --height 175 --weight 70 --impedance 500\n"
        "  quorin call getBFR 1 22.8 500 30        prints 17.7125716109557\n"
        "\n"
        "Exit status: 0 on success, 2 for bad input (one line on stderr).\n";
    return text;
}

std::string version_text() {
    return "quorin " QUORIN_VERSION "\n";
}

}  // namespace quorin_tool
