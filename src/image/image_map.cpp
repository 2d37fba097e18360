#include "image/image_map.h"

#include <filesystem>
#include <string_view>
#include <vector>

#include "memimage/stage.h"
#include "textio/file_open.h"
#include "textio/numconv.h"
#include "textio/text_format.h"

namespace {

// What a value of the map is, for the literal each language writes for it.
enum eMAP_VALUE { MAP_COUNT, MAP_TEXT, MAP_REAL };

// One named value of the map; `name` without the prefix ("STAGE1_BASE").
struct tMAP_ENTRY {
  std::string name;
  eMAP_VALUE kind;
  std::string value;
};

// The reserved words of VHDL-93, which no package may be named.
constexpr std::string_view kVhdlReserved[] = {
    "abs", "access", "after", "alias", "all", "and", "architecture", "array", "assert",
    "attribute", "begin", "block", "body", "buffer", "bus", "case", "component",
    "configuration", "constant", "disconnect", "downto", "else", "elsif", "end", "entity",
    "exit", "file", "for", "function", "generate", "generic", "group", "guarded", "if",
    "impure", "in", "inertial", "inout", "is", "label", "library", "linkage", "literal", "loop",
    "map", "mod", "nand", "new", "next", "nor", "not", "null", "of", "on", "open", "or",
    "others", "out", "package", "port", "postponed", "procedure", "process", "pure", "range",
    "record", "register", "reject", "rem", "report", "return", "rol", "ror", "select",
    "severity", "signal", "shared", "sla", "sll", "sra", "srl", "subtype", "then", "to",
    "transport", "type", "unaffected", "units", "until", "use", "variable", "wait", "when",
    "while", "with", "xnor", "xor"};

// The stem of `file` with every character but letters, digits and "_" turned into "_".
std::string stem_name(const std::string& file) {
  std::string stem = name_of(path_of(file).stem());
  for (char& c : stem) {
    const bool word = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!word) c = '_';
  }
  return stem;
}

// A gain as a real literal that C, Verilog and VHDL all read: a point in its mantissa.
std::string real_literal(const std::string& gain) {
  std::string text = format_real(text_to_real(gain));
  const std::size_t exponent = text.find('e');
  const std::size_t mantissa_end = exponent == std::string::npos ? text.size() : exponent;
  if (text.substr(0, mantissa_end).find('.') == std::string::npos) text.insert(mantissa_end, ".0");
  return text;
}

// The named values of the map: the image's, then each stage's, in the order every kind writes.
struct tMAP_VALUES {
  std::vector<tMAP_ENTRY> image;
  std::vector<std::vector<tMAP_ENTRY>> stages;  // names without "STAGE<n>_"
};

// The values of the map of `image` in a memory of `shape`.
tMAP_VALUES map_values(const tIMAGE& image, const tIMAGE_SHAPE& shape) {
  const auto count = [](std::uint64_t value) { return std::to_string(value); };
  tMAP_VALUES values;
  values.image = {
      {"STAGE_COUNT", MAP_COUNT, count(image.stages.size())},
      {"WORDS", MAP_COUNT, count(image.words)},
      {"DEPTH", MAP_COUNT, count(shape.depth)},
      {"WIDTH", MAP_COUNT, count(static_cast<std::uint64_t>(shape.width))},
      {"ADDR_WIDTH", MAP_COUNT, count(static_cast<std::uint64_t>(shape.addr_width))},
  };
  for (const tIMAGE_STAGE& s : image.stages) {
    const auto code = static_cast<std::uint64_t>(image_type_code(s.type));
    values.stages.push_back({
        {"BASE", MAP_COUNT, count(s.address)},
        {"WORDS", MAP_COUNT, count(s.words.size())},
        {"TYPE", MAP_COUNT, count(code)},
        {"TYPE_NAME", MAP_TEXT, stage_structure_name(s.type)},
        {"FIR_ORDER", MAP_COUNT, count(s.fir_order)},
        {"TAPS", MAP_COUNT, count(s.fir_order + 1)},
        {"COEF_NUM", MAP_COUNT, count(s.coef_num)},
        {"GAIN", MAP_REAL, real_literal(s.gain)},
    });
  }
  return values;
}

// The literal of a value, the same in C, Verilog and VHDL.
std::string literal(const tMAP_ENTRY& e) {
  return e.kind == MAP_TEXT ? "\"" + e.value + "\"" : e.value;
}

// The name of stage `number`'s values: "STAGE2_".
std::string stage_name(std::size_t number) {
  return "STAGE" + std::to_string(number) + "_";
}

// The comment that heads the values of stage `s`.
std::string stage_comment(const tIMAGE_STAGE& s) {
  return "stage " + std::to_string(s.number) + ": " + stage_structure_name(s.type) +
         ", header on line " + std::to_string(s.header_line);
}

// How one language writes a map: its comment, and a line per value.
struct tMAP_LANGUAGE {
  std::string_view comment, comment_end;
  std::string (*line)(const std::string& name, const tMAP_ENTRY& e);
};

// The lines of every value in `language`, the stages' under a comment each.
std::string map_lines(const tIMAGE& image, const tMAP_VALUES& values, const std::string& prefix,
                      const tMAP_LANGUAGE& language) {
  std::string text;
  for (const tMAP_ENTRY& e : values.image) text += language.line(prefix + "_" + e.name, e);
  for (std::size_t i = 0; i < values.stages.size(); ++i) {
    text += '\n';
    text += language.comment;
    text += stage_comment(image.stages[i]);
    text += language.comment_end;
    text += '\n';
    for (const tMAP_ENTRY& e : values.stages[i]) {
      text += language.line(prefix + "_" + stage_name(i + 1) + e.name, e);
    }
  }
  return text;
}

// The C header: #defines that C, C++ and the assembler's preprocessor all take.
std::string map_c(const tIMAGE& image, const tMAP_VALUES& values, const std::string& prefix,
                  const std::string& intro) {
  const tMAP_LANGUAGE c{"/* ", " */", [](const std::string& name, const tMAP_ENTRY& e) {
                          return "#define " + name + " " + literal(e) + "\n";
                        }};
  const std::string guard = prefix + "_H";
  return "/* " + intro + " */\n#ifndef " + guard + "\n#define " + guard + "\n\n" +
         map_lines(image, values, prefix, c) + "\n#endif /* " + guard + " */\n";
}

// The Verilog header: localparams, to be included inside a module.
std::string map_verilog(const tIMAGE& image, const tMAP_VALUES& values, const std::string& prefix,
                        const std::string& intro) {
  const tMAP_LANGUAGE verilog{"// ", "", [](const std::string& name, const tMAP_ENTRY& e) {
                                const char* type = e.kind == MAP_COUNT  ? "integer "
                                                   : e.kind == MAP_REAL ? "real "
                                                                        : "";
                                return "localparam " + std::string(type) + name + " = " +
                                       literal(e) + ";\n";
                              }};
  return "// " + intro + "\n// `include it inside a module.\n\n" +
         map_lines(image, values, prefix, verilog);
}

// The VHDL package: constants, and the stages' bases and word counts as arrays for generate
// loops.
std::string map_vhdl(const tIMAGE& image, const tMAP_VALUES& values, const std::string& package,
                     const std::string& intro) {
  const tMAP_LANGUAGE vhdl{"  -- ", "", [](const std::string& name, const tMAP_ENTRY& e) {
                             const char* type = e.kind == MAP_COUNT  ? "natural"
                                                : e.kind == MAP_REAL ? "real"
                                                                     : "string";
                             return "  constant " + name + " : " + type + " := " + literal(e) +
                                    ";\n";
                           }};
  const std::string prefix = ascii_upper(package);
  std::string bases, words;
  for (const tIMAGE_STAGE& s : image.stages) {
    const std::string sep = s.number == 1 ? "" : ", ";
    bases += sep + std::to_string(s.number) + " => " + std::to_string(s.address);
    words += sep + std::to_string(s.number) + " => " + std::to_string(s.words.size());
  }
  const std::string array = prefix + "_STAGE_ARRAY";
  return "-- " + intro + "\npackage " + package + " is\n" +
         map_lines(image, values, prefix, vhdl) +
         "\n  -- the stages' bases and word counts, indexed by stage number\n" +
         "  type " + array + " is array (1 to " + prefix + "_STAGE_COUNT) of natural;\n" +
         "  constant " + prefix + "_BASES : " + array + " := (" + bases + ");\n" +
         "  constant " + prefix + "_STAGE_WORDS : " + array + " := (" + words + ");\n" +
         "end package " + package + ";\n";
}

// The members of a JSON object, one a line after `indent`, keys in lower case.
std::string json_members(const std::vector<tMAP_ENTRY>& entries, const std::string& indent) {
  std::string text;
  for (const tMAP_ENTRY& e : entries) {
    const std::string value = e.kind == MAP_REAL ? format_real(text_to_real(e.value)) : literal(e);
    text += (text.empty() ? "" : ",\n") + indent + "\"" + ascii_lower(e.name) + "\": " + value;
  }
  return text;
}

// The JSON document: the image's values, then an object per stage.
std::string map_json(const tMAP_VALUES& values, const std::string& prefix,
                     const std::string& source) {
  std::string stages;
  for (const std::vector<tMAP_ENTRY>& stage : values.stages) {
    stages += (stages.empty() ? "" : ",\n") + std::string("    {\n") +
              json_members(stage, "      ") + "\n    }";
  }
  return "{\n  \"source\": \"" + source + "\",\n  \"prefix\": \"" + prefix + "\",\n" +
         json_members(values.image, "  ") + ",\n  \"stages\": [\n" + stages + "\n  ]\n}\n";
}

// The line that heads the map `file` of `source`, in its comment.
std::string map_intro(const std::string& source, const std::string& file) {
  return name_of(path_of(file).filename()) + ": where each stage of " + source +
         " starts; written by tapmem --map";
}

}  // namespace

std::string map_prefix_error(const std::string& file) {
  const std::string name = stem_name(file);
  if (name.empty()) return "its name gives no prefix";
  if (name[0] >= '0' && name[0] <= '9') return "\"" + name + "\" starts with a digit";
  if (name[0] == '_') return "\"" + name + "\" starts with \"_\"";
  return {};
}

std::string map_vhdl_name_error(const std::string& file) {
  if (std::string error = map_prefix_error(file); !error.empty()) return error;
  const std::string name = stem_name(file);
  if (name.find("__") != std::string::npos) return "\"" + name + "\" holds \"__\", which VHDL refuses";
  if (name.back() == '_') return "\"" + name + "\" ends in \"_\", which VHDL refuses";
  for (const std::string_view word : kVhdlReserved) {
    if (ascii_lower(name) == word) return "\"" + name + "\" is a reserved word of VHDL";
  }
  return {};
}

std::string map_c_text(const tIMAGE& image, const tIMAGE_SHAPE& shape, const std::string& source,
                       const std::string& file) {
  return map_c(image, map_values(image, shape), ascii_upper(stem_name(file)),
               map_intro(source, file));
}

std::string map_verilog_text(const tIMAGE& image, const tIMAGE_SHAPE& shape,
                             const std::string& source, const std::string& file) {
  return map_verilog(image, map_values(image, shape), ascii_upper(stem_name(file)),
                     map_intro(source, file));
}

std::string map_vhdl_text(const tIMAGE& image, const tIMAGE_SHAPE& shape,
                          const std::string& source, const std::string& file) {
  return map_vhdl(image, map_values(image, shape), stem_name(file), map_intro(source, file));
}

std::string map_json_text(const tIMAGE& image, const tIMAGE_SHAPE& shape,
                          const std::string& source, const std::string& file) {
  return map_json(map_values(image, shape), stem_name(file), source);
}
