#include "exports.hpp"

#include <cstddef>
#include <tuple>
#include <utility>

#include "algorithm-quorin.h"
#include "arguments.hpp"

namespace quorin_tool {

namespace {

template <typename T>
T parse_as(std::string_view what, std::string_view text);

template <>
int parse_as<int>(std::string_view what, std::string_view text) {
    return parse_int(what, text);
}

template <>
double parse_as<double>(std::string_view what, std::string_view text) {
    return parse_double(what, text);
}

template <typename T>
const char* type_name();
template <>
const char* type_name<int>() {
    return "int";
}
template <>
const char* type_name<double>() {
    return "double";
}

// "getBFR: impedance" for the message about a bad third argument.
std::string argument_label(const Export& self, std::size_t index) {
    const std::string& parameter = self.parameters[index];
    return self.name + ": " + parameter.substr(parameter.find(' ') + 1);
}

template <typename R, typename... A, std::size_t... I>
Result call_with(R (*function)(A...), const Export& self,
                 const std::vector<std::string_view>& arguments, std::index_sequence<I...>) {
    // A braced list is evaluated left to right, so the first bad argument
    // is the one reported.
    const std::tuple<A...> parsed{parse_as<A>(argument_label(self, I), arguments[I])...};
    return Result(std::apply(function, parsed));
}

template <typename R, typename... A>
constexpr std::size_t arity(R (*)(A...)) {
    return sizeof...(A);
}

template <auto function>
Result call(const Export& self, const std::vector<std::string_view>& arguments) {
    return call_with(function, self, arguments, std::make_index_sequence<arity(function)>{});
}

template <typename R, typename... A>
Export describe_types(R (*)(A...), const char* name, const char* const* names) {
    Export e{name, {}, type_name<R>(), nullptr};
    const char* const types[] = {type_name<A>()...};
    for (std::size_t i = 0; i < sizeof...(A); ++i) {
        e.parameters.push_back(std::string(types[i]) + " " + names[i]);
    }
    return e;
}

// An export's row from its name and its parameter names.
template <auto function, typename... Names>
Export describe(const char* name, Names... parameter_names) {
    static_assert(sizeof...(Names) == arity(function), "one name per parameter");
    const char* const names[] = {parameter_names...};
    Export e = describe_types(function, name, names);
    e.call = &call<function>;
    return e;
}

}  // namespace

std::string Export::signature() const {
    std::string text = result_type + " " + name + "(";
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        text += (i == 0 ? "" : ", ") + parameters[i];
    }
    return text + ")";
}

const std::vector<Export>& exports() {
    // One row per export of src/exports.list: its name and its parameter
    // names, in order; the types come from the declaration itself.
#define QUORIN_EXPORT(result, name, types, parameters, ...) describe<&name>(#name, __VA_ARGS__),
    static const std::vector<Export> table = {
#include "quorin_exports.inc"
    };
#undef QUORIN_EXPORT
    return table;
}

const Export* find_export(std::string_view name) {
    for (const Export& e : exports()) {
        if (e.name == name) {
            return &e;
        }
    }
    return nullptr;
}

}  // namespace quorin_tool
