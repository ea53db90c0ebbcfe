#include "dataset.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <vector>

#include "data/catalog.h"
#include "data/params.h"
#include "data/record.h"
#include "platform/cp437.h"

namespace vkm::dataset {

namespace {

// One word of a description line: a bare value, or key=value; values may be quoted.
struct Token {
  std::string key;
  std::string value;
  bool quoted = false;
};

// The description is UTF-8 text; the data files hold code page 437, one byte a character, so
// that the screens show the texts and a typed look-up finds them. A character without a CP437
// form is refused.
std::string DataFileText(std::string_view utf8, int lineNumber) {
  char32_t refused = 0;
  std::optional<std::string> text = ToCp437Exact(utf8, &refused);
  if (text) return *text;
  if (refused == 0xFFFD) throw DescriptionError(lineNumber, "the text is not UTF-8: " + std::string(utf8));
  throw DescriptionError(lineNumber, "\"" + Utf8Of(refused) + "\" has no code-page-437 form (in " +
                                         std::string(utf8) + ")");
}

// A line of a text file ends at CR or LF, and the file itself at the end-of-file mark 1Ah: an item
// of a point-of-sale line that held one of those bytes (the glyphs "♪", "◙" and "→" of the code
// page) would break its line or end the file there. Such an item is refused like a character the
// code page lacks; the fixed-record files take every byte.
std::string TextFileItem(std::string cp437, const std::string& file, int lineNumber) {
  const std::size_t at = cp437.find_first_of("\n\r\x1a");
  if (at == std::string::npos) return cp437;
  const unsigned char byte = static_cast<unsigned char>(cp437[at]);
  char hex[8];
  std::snprintf(hex, sizeof hex, "%02X", byte);
  const std::string what = byte == 0x1A ? "the end-of-file mark" : "a line end";
  throw DescriptionError(lineNumber, "\"" + Utf8Of(Cp437ToUnicode(byte)) + "\" is byte " + hex +
                                         ", " + what + " in a text file, and cannot go into " + file +
                                         " (in " + FromCp437(cp437) + ")");
}

std::vector<Token> Tokenize(std::string_view line, int lineNumber) {
  std::vector<Token> tokens;
  size_t p = 0;
  auto readValue = [&](std::string& out, bool& quoted) {
    quoted = p < line.size() && line[p] == '"';
    if (quoted) {
      size_t close = line.find('"', p + 1);
      if (close == std::string_view::npos) throw DescriptionError(lineNumber, "a quote is not closed");
      out = DataFileText(line.substr(p + 1, close - p - 1), lineNumber);
      p = close + 1;
    } else {
      size_t end = p;
      while (end < line.size() && line[end] != ' ' && line[end] != '\t') ++end;
      out = DataFileText(line.substr(p, end - p), lineNumber);
      p = end;
    }
  };
  while (true) {
    while (p < line.size() && (line[p] == ' ' || line[p] == '\t')) ++p;
    if (p >= line.size() || line[p] == '#') break;
    Token t;
    if (line[p] != '"') {
      size_t end = p;
      while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '=') ++end;
      if (end < line.size() && line[end] == '=') {
        t.key = DataFileText(line.substr(p, end - p), lineNumber);
        p = end + 1;
      }
    }
    readValue(t.value, t.quoted);
    tokens.push_back(std::move(t));
  }
  return tokens;
}

double Number(const std::string& text, int line) {
  if (text.empty()) throw DescriptionError(line, "a number is missing");
  char* end = nullptr;
  double v = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size()) throw DescriptionError(line, "not a number: " + text);
  return v;
}

int WholeNumber(const std::string& text, int line, long low, long high) {
  double v = Number(text, line);
  if (v != static_cast<long>(v) || v < low || v > high) {
    throw DescriptionError(line, "not a whole number from " + std::to_string(low) + " to " +
                                     std::to_string(high) + ": " + text);
  }
  return static_cast<int>(v);
}

// An item code as written: T-GG-NNNN, TGGNNNN, or any 7 characters in quotes (damaged codes).
std::string Code(const Token& t, int line, bool quoted) {
  std::string c = t.value;
  if (!quoted && c.size() == 9 && c[1] == '-' && c[4] == '-') c = c.substr(0, 1) + c.substr(2, 2) + c.substr(5, 4);
  if (!quoted && (c.size() != 7 || c.find_first_not_of("0123456789") != std::string::npos)) {
    throw DescriptionError(line, "not an item code: " + t.value);
  }
  if (c.size() > 7) throw DescriptionError(line, "a code has 7 characters: " + t.value);
  c.resize(7, ' ');
  return c;
}

struct Options {
  std::map<std::string, std::string> values;
  std::vector<std::string> bare;
};

// The key=value options of a line after its first `skip` tokens.
Options Split(const std::vector<Token>& tokens, size_t skip) {
  Options o;
  for (size_t i = skip; i < tokens.size(); ++i) {
    if (tokens[i].key.empty()) o.bare.push_back(tokens[i].value);
    else o.values[tokens[i].key] = tokens[i].value;
  }
  return o;
}

void CheckKnown(const Options& o, std::initializer_list<std::string_view> known, int line) {
  for (const auto& [key, value] : o.values) {
    if (std::find(known.begin(), known.end(), key) == known.end()) {
      throw DescriptionError(line, "unknown option " + key);
    }
  }
}

const std::array<std::string_view, 12> Months = {"Ene", "Feb", "Mar", "Abr", "May", "Jun",
                                                  "Jul", "Ago", "Sep", "Oct", "Nov", "Dic"};

struct AccessOption {
  int number;
  std::string menu;
  std::string text;
  std::string code;
  std::string program;
  unsigned char status = ' ';
};

// The menu options whose programs check an access code, all free.
std::vector<AccessOption> DefaultAccess() {
  return {
      {2, "MENU", "MENU PRINCIPAL COSTOS", "", "MENVKM"},
      {17, "RV-05", "Conceptos por superbasico", "", "C14VKM"},
      {19, "MT-05", "Sustituir superbasico", "", "ESSVKM"},
      {28, "CS-01", "Superbasicos analitico", "", "CS1VKM"},
      {29, "CS-02", "Superbasicos resumen", "", "CS2VKM"},
      {30, "CC-01", "Conceptos analitico", "", "CC1VKM"},
      {32, "CC-03", "Analisis de margenes", "", "CC3VKM"},
      {34, "CC-04", "Precios por porcentaje", "", "CC4VKM"},
      {35, "CC-05", "Costos directos", "", "CC5VKM"},
      {36, "CC-06", "Costos unitarios", "", "CC6VKM"},
      {37, "PL-01", "Precios de venta/tipos", "", "CC7VKM"},
      {38, "RV-01", "Simulacion de precios", "", "C10VKM"},
      {39, "RV-02", "Captura venta diaria", "", "C11VKM"},
      {40, "RV-03", "Conceptos por insumo", "", "C12VKM"},
      {41, "RV-04", "Conceptos por basico", "", "C13VKM"},
      {42, "RV-06", "Recetas a verificar", "", "C15VKM"},
      {55, "PL-02", "Catalogo de plus", "", "CC8VKM"},
      {60, "CS-03", "Superbasicos recetas", "", "CS3VKM"},
      {62, "PL-03", "Catalogo Plu-Concepto", "", "CC9VKM"},
  };
}

// A raw record of any other file a fixture needs.
struct RawRecord {
  std::string file;
  int length;
  long number;
  std::vector<char> bytes;
};

// The description as parsed, ready to be written.
struct Description {
  ParameterRecord params;
  CompanyConfigRecord config;
  bool haveLimits = false;
  bool haveFiles = false;
  std::map<std::string, IngredientRecord> ingredients;
  std::map<std::string, PreparationRecord> basics;
  std::map<std::string, PreparationRecord> superBasics;
  std::map<std::string, ConceptRecord> concepts;
  std::optional<std::vector<AccessOption>> access;
  std::string systemFlag = "0";
  std::optional<std::string> workingDate;  // yymmdd
  std::vector<RawRecord> raw;
  std::vector<std::string> missing;  // files not to write
  // The point-of-sale text files ("ASC-B", "POS-B"): their lines in order, by file.
  std::map<std::string, std::vector<std::string>> pluFiles;
  struct PluLink {
    std::string code;
    std::string plu;
    int line;
  };
  std::vector<PluLink> pluLinks;
  // The inventory product's stock records: the branch flags of an ingredient.
  struct Stock {
    std::string code;
    std::string branchFlags;
    int line;
  };
  std::vector<Stock> stock;
  std::map<std::string, int> lines;  // the description line of every item, by code
};

class Parser {
 public:
  explicit Parser(Description& d) : d_(d) {
    d_.params.Fill(' ');
    d_.params.SetInt16(1, 0);
    d_.params.SetInt16(3, 0);
    d_.params.SetInt16(5, 0);
    for (int k : {1, 2, 3, 4, 5, 6}) d_.params.setLimits(k, 0, 0);
    d_.params.SetSingle(145, 0);
    d_.params.SetSingle(149, 0);
    d_.params.SetSingle(153, 0);
    d_.params.SetSingle(203, 0);
    d_.params.SetText(66, 7, "01Ene00");
    const std::array<std::string_view, 6> names = {"INSUMOS.VKM", "EMPRESA.VKM", "BASICOS.VKM",
                                                   "CONCEPTO.VKM", "DATOS5.VKM", "SUPERBAS.VKM"};
    for (int n = 1; n <= 6; ++n) d_.params.setDataFileName(n, names[n - 1]);
    d_.config.Fill(' ');
    d_.config.SetSingle(256, 0);
  }

  void Line(std::string_view text, int line) {
    line_ = line;
    bool indented = !text.empty() && (text[0] == ' ' || text[0] == '\t');
    // A point-of-sale line written as it stands, quotes and all.
    if (!indented && (text == "pluline" || text.substr(0, 8) == "pluline ")) {
      current_ = Current::None;
      d_.pluFiles[pluFile_].push_back(
          TextFileItem(DataFileText(text.substr(std::min<size_t>(text.size(), 8)), line), pluFile_, line));
      return;
    }
    std::vector<Token> tokens = Tokenize(text, line);
    if (tokens.empty()) return;
    if (indented) return Component(tokens);
    current_ = Current::None;
    const std::string& word = tokens[0].value;
    Options o = Split(tokens, 1);
    if (word == "company") Company(o);
    else if (word == "limits") Limits(o);
    else if (word == "date") Date(o);
    else if (word == "files") Files(o);
    else if (word == "percentages") Percentages(o);
    else if (word == "firstline") d_.params.SetText(159, 2, Bare(o, 0));
    else if (word == "systemkey") d_.config.SetText(60, 4, Bare(o, 0));
    else if (word == "ingredient") Ingredient(tokens);
    else if (word == "basic") Preparation(tokens, kind::Basic);
    else if (word == "superbasic") Preparation(tokens, kind::SuperBasic);
    else if (word == "concept") Concept(tokens);
    else if (word == "access") Access(o);
    else if (word == "systemflag") d_.systemFlag = Bare(o, 0);
    else if (word == "workingdate") WorkingDate(o);
    else if (word == "record") Raw(o);
    else if (word == "without") d_.missing.push_back(Bare(o, 0));
    else if (word == "plu") Plu(o);
    else if (word == "plufile") PluFile(o);
    else if (word == "plulink") PluLink(tokens);
    else if (word == "stock") Stock(tokens);
    else throw DescriptionError(line, "unknown line: " + word);
  }

 private:
  enum class Current { None, Basic, SuperBasic, Concept };

  std::string Bare(const Options& o, size_t i) {
    if (i >= o.bare.size()) throw DescriptionError(line_, "a value is missing");
    return o.bare[i];
  }

  void Company(const Options& o) {
    CheckKnown(o, {"length"}, line_);
    std::string name = Bare(o, 0);
    if (name.size() > 35) throw DescriptionError(line_, "a company name has at most 35 characters");
    d_.params.SetText(7, 35, name);
    d_.config.SetText(1, 35, name);
    int length = static_cast<int>(name.size());
    if (o.values.count("length")) length = WholeNumber(o.values.at("length"), line_, -32768, 32767);
    d_.params.SetInt16(3, static_cast<int16_t>(length));
  }

  void Limits(const Options& o) {
    CheckKnown(o, {"raw", "labour", "equipment", "basic", "superbasic", "concept"}, line_);
    const std::array<std::pair<std::string_view, int>, 6> kinds = {{{"raw", 1}, {"labour", 2},
        {"equipment", 3}, {"basic", 4}, {"superbasic", 5}, {"concept", 6}}};
    for (auto [name, k] : kinds) {
      auto it = o.values.find(std::string(name));
      if (it == o.values.end()) continue;
      size_t x = it->second.find('x');
      if (x == std::string::npos) throw DescriptionError(line_, "limits are written groups x items: " + it->second);
      int g = WholeNumber(it->second.substr(0, x), line_, 0, 99);
      int i = WholeNumber(it->second.substr(x + 1), line_, 0, 9999);
      d_.params.setLimits(k, static_cast<int16_t>(g), static_cast<int16_t>(i));
    }
    d_.haveLimits = true;
  }

  void Date(const Options& o) {
    std::string day = Bare(o, 0), month = Bare(o, 1), year = Bare(o, 2);
    if (day.size() != 2 || month.size() != 3 || year.size() != 2) {
      throw DescriptionError(line_, "a date is written dd Mmm yy");
    }
    d_.params.SetText(66, 2, day);
    d_.params.SetText(68, 3, month);
    d_.params.SetText(71, 2, year);
  }

  void Files(const Options& o) {
    if (o.bare.size() != 6) throw DescriptionError(line_, "six data-file names are needed");
    for (int n = 1; n <= 6; ++n) {
      const std::string& name = o.bare[static_cast<size_t>(n - 1)];
      if (name.size() > 12) throw DescriptionError(line_, "a data-file name has at most 12 characters");
      if (name.find_first_of(":/\\") != std::string::npos) {
        throw DescriptionError(line_, "data-file names are written without drive or directory");
      }
      d_.params.setDataFileName(n, name);
    }
    d_.haveFiles = true;
  }

  void Percentages(const Options& o) {
    CheckKnown(o, {"tool", "indirect", "vat"}, line_);
    if (o.values.count("tool")) d_.params.SetSingle(145, static_cast<float>(Number(o.values.at("tool"), line_)));
    if (o.values.count("indirect")) d_.params.SetSingle(149, static_cast<float>(Number(o.values.at("indirect"), line_)));
    if (o.values.count("vat")) d_.params.SetSingle(153, static_cast<float>(Number(o.values.at("vat"), line_)));
  }

  std::string ItemCode(const std::vector<Token>& tokens, char kindDigit) {
    if (tokens.size() < 2) throw DescriptionError(line_, "the item's code is missing");
    std::string code = Code(tokens[1], line_, tokens[1].quoted);
    if (code[0] != kindDigit) {
      throw DescriptionError(line_, std::string("the code of this item starts with ") + kindDigit);
    }
    d_.lines[code] = line_;
    return code;
  }

  static unsigned char Status(const Options& o, int line) {
    auto it = o.values.find("status");
    return it == o.values.end() ? 0 : static_cast<unsigned char>(WholeNumber(it->second, line, 0, 255));
  }

  void Ingredient(const std::vector<Token>& tokens) {
    if (tokens.size() < 2 || tokens[1].value.empty() || (tokens[1].value[0] < '1' || tokens[1].value[0] > '3')) {
      throw DescriptionError(line_, "an ingredient code starts with 1, 2 or 3");
    }
    std::string code = ItemCode(tokens, tokens[1].value[0]);
    Options o = Split(tokens, 2);
    CheckKnown(o, {"unit", "price", "analysis-unit", "analysis-price", "date", "factor", "status"}, line_);
    IngredientRecord r;
    r.Fill(' ');
    r.setCode(code);
    r.setStatus(Status(o, line_));
    r.setDescription(Bare(o, 0));
    auto get = [&](const char* key, const char* fallback) {
      auto it = o.values.find(key);
      return it == o.values.end() ? std::string(fallback) : it->second;
    };
    r.setPurchaseUnit(get("unit", ""));
    r.setPurchasePrice(Number(get("price", "0"), line_));
    r.setAnalysisUnit(get("analysis-unit", get("unit", "").c_str()));
    r.setAnalysisPrice(Number(get("analysis-price", get("price", "0").c_str()), line_));
    r.setPriceDate(get("date", ""));
    for (int pos : {84, 92, 100, 108}) r.SetDouble(pos, 0);
    r.setUnitFactor(Number(get("factor", "1"), line_));
    d_.ingredients[code] = r;
  }

  void Preparation(const std::vector<Token>& tokens, int k) {
    std::string code = ItemCode(tokens, static_cast<char>('0' + k));
    Options o = Split(tokens, 2);
    CheckKnown(o, {"unit", "group", "status"}, line_);
    PreparationRecord r;
    r.Fill(' ');
    r.setCode(code);
    r.setStatus(Status(o, line_));
    std::string description = Bare(o, 0);
    if (k == kind::SuperBasic) {
      r.SetText(9, 37, description);
      if (o.values.count("group")) r.setGroupLetter(o.values.at("group").empty() ? ' ' : o.values.at("group")[0]);
    } else {
      r.setDescription(description);
    }
    if (o.values.count("unit")) r.setUnit(o.values.at("unit"));
    auto& map = k == kind::Basic ? d_.basics : d_.superBasics;
    map[code] = r;
    currentCode_ = code;
    current_ = k == kind::Basic ? Current::Basic : Current::SuperBasic;
  }

  void Concept(const std::vector<Token>& tokens) {
    std::string code = ItemCode(tokens, '6');
    Options o = Split(tokens, 2);
    CheckKnown(o, {"unit", "group", "type", "price", "labour", "ideal1", "ideal2", "line2", "line3", "status"}, line_);
    ConceptRecord r;
    r.Fill(' ');
    r.setCode(code);
    r.setStatus(Status(o, line_));
    std::string description = Bare(o, 0);
    if (description.size() > 64) throw DescriptionError(line_, "a description line has at most 64 characters");
    r.SetText(9, 64, description);
    if (o.values.count("line2")) r.SetText(73, 64, o.values.at("line2"));
    if (o.values.count("line3")) r.SetText(137, 64, o.values.at("line3"));
    if (o.values.count("unit")) r.setUnit(o.values.at("unit"));
    for (int k = 1; k <= 10; ++k) r.setWaste(k, 0);
    r.setLabourPercent(o.values.count("labour") ? static_cast<float>(Number(o.values.at("labour"), line_)) : 0.0f);
    if (o.values.count("group")) r.setGroupLetter(o.values.at("group").empty() ? ' ' : o.values.at("group")[0]);
    for (int pos : {580, 634, 642, 650}) r.SetDouble(pos, 0);
    r.setIdealPercent1(o.values.count("ideal1") ? Number(o.values.at("ideal1"), line_) : 0.0);
    r.setIdealPercent2(o.values.count("ideal2") ? Number(o.values.at("ideal2"), line_) : 0.0);
    if (o.values.count("type")) r.setType(o.values.at("type"));
    r.setSalePrice(o.values.count("price") ? Number(o.values.at("price"), line_) : 0.0);
    d_.concepts[code] = r;
    currentCode_ = code;
    current_ = Current::Concept;
  }

  // An indented line: one component of the item above it.
  void Component(const std::vector<Token>& tokens) {
    size_t at = 0;
    int list = 1;
    ComponentList* target = nullptr;
    std::optional<ComponentList> holder;
    ConceptRecord* conceptRecord = nullptr;
    if (current_ == Current::Concept) {
      const std::string& which = tokens[0].value;
      if (which == "raw") list = 1;
      else if (which == "labour") list = 2;
      else if (which == "equipment") list = 3;
      else throw DescriptionError(line_, "a concept line starts with raw, labour or equipment");
      conceptRecord = &d_.concepts[currentCode_];
      holder.emplace(conceptRecord->list(list));
      at = 1;
    } else if (current_ == Current::Basic) {
      holder.emplace(d_.basics[currentCode_].components());
    } else if (current_ == Current::SuperBasic) {
      holder.emplace(d_.superBasics[currentCode_].components());
    } else {
      throw DescriptionError(line_, "a component line belongs under a preparation or a concept");
    }
    target = &*holder;
    if (tokens.size() < at + 2) throw DescriptionError(line_, "a component line holds a code and a quantity");
    std::string code = Code(tokens[at], line_, tokens[at].quoted);
    float quantity = static_cast<float>(Number(tokens[at + 1].value, line_));
    int slot = target->used() + 1;
    if (slot > target->slots()) throw DescriptionError(line_, "the list is full");
    target->set(slot, code, quantity);
    Options o = Split(tokens, at + 2);
    CheckKnown(o, {"waste"}, line_);
    if (o.values.count("waste")) {
      if (!conceptRecord) throw DescriptionError(line_, "only concept lines have a waste percentage");
      conceptRecord->setWaste(slot, static_cast<float>(Number(o.values.at("waste"), line_)));
    }
  }

  void Access(const Options& o) {
    CheckKnown(o, {"code", "menu", "text", "program", "status"}, line_);
    if (!d_.access) d_.access.emplace();
    AccessOption a;
    a.number = WholeNumber(Bare(o, 0), line_, 1, 1000);
    auto get = [&](const char* key) {
      auto it = o.values.find(key);
      return it == o.values.end() ? std::string() : it->second;
    };
    a.code = get("code");
    a.menu = get("menu");
    a.text = get("text");
    a.program = get("program");
    if (o.values.count("status")) a.status = static_cast<unsigned char>(WholeNumber(get("status"), line_, 0, 255));
    d_.access->push_back(a);
  }

  void WorkingDate(const Options& o) {
    std::string date = Bare(o, 0);
    if (date.size() != 6) throw DescriptionError(line_, "a working date is written yymmdd");
    d_.workingDate = date;
  }

  // record FILE length=N number=R text@P="..." int16@P=.. single@P=.. double@P=.. byte@P=..
  void Raw(const Options& o) {
    RawRecord r;
    r.file = Bare(o, 0);
    if (r.file.find_first_of("/\\:") != std::string::npos || r.file.find("..") != std::string::npos) {
      throw DescriptionError(line_, "a file name without drive or directory");
    }
    if (!o.values.count("length") || !o.values.count("number")) {
      throw DescriptionError(line_, "a record needs length= and number=");
    }
    r.length = WholeNumber(o.values.at("length"), line_, 1, 65535);
    r.number = WholeNumber(o.values.at("number"), line_, 1, 1000000);
    r.bytes.assign(static_cast<size_t>(r.length), ' ');
    std::span<char> bytes(r.bytes);
    for (const auto& [key, value] : o.values) {
      if (key == "length" || key == "number") continue;
      size_t at = key.find('@');
      if (at == std::string::npos) throw DescriptionError(line_, "unknown option " + key);
      std::string type = key.substr(0, at);
      int pos = WholeNumber(key.substr(at + 1), line_, 1, r.length);
      int width = type == "text" ? static_cast<int>(value.size()) : type == "int16" ? 2
                  : type == "single" ? 4 : type == "double" ? 8 : type == "byte" ? 1 : 0;
      if (width == 0 && type != "text") throw DescriptionError(line_, "unknown field type " + type);
      if (pos + width - 1 > r.length) throw DescriptionError(line_, "a field goes past the end of the record");
      if (type == "text") field::SetText(bytes, pos, width, value);
      else if (type == "int16") field::SetInt16(bytes, pos, static_cast<int16_t>(WholeNumber(value, line_, -32768, 32767)));
      else if (type == "single") field::SetSingle(bytes, pos, static_cast<float>(Number(value, line_)));
      else if (type == "double") field::SetDouble(bytes, pos, Number(value, line_));
      else field::SetByte(bytes, pos, static_cast<unsigned char>(WholeNumber(value, line_, 0, 255)));
    }
    d_.raw.push_back(std::move(r));
  }

  // plu PLU "LONG NAME" short=.. cat= dept= class= ref= vat= esp= mod= ret= ign= ind= tip= res=
  //     price= price2= price3= price4=   (prices as the file holds them, in hundredths)
  void Plu(const Options& o) {
    CheckKnown(o, {"short", "cat", "dept", "class", "ref", "vat", "esp", "mod", "ret", "ign", "ind",
                   "tip", "res", "price", "price2", "price3", "price4"}, line_);
    // Every item goes into a line of the text file.
    auto item = [&](const std::string& text) { return TextFileItem(text, pluFile_, line_); };
    auto get = [&](const char* key, const char* fallback) {
      auto it = o.values.find(key);
      return item(it == o.values.end() ? std::string(fallback) : it->second);
    };
    const std::string plu = item(Bare(o, 0));
    const std::string name = o.bare.size() > 1 ? item(o.bare[1]) : "";
    for (const std::string& text : {name, get("short", "")}) {
      if (text.find('"') != std::string::npos) throw DescriptionError(line_, "a PLU name holds no quote");
    }
    std::vector<std::string>& lines = d_.pluFiles[pluFile_];
    std::string line = std::to_string(lines.size() + 1);
    line += ",P" + plu + ",\"N" + name + "\",\"C" + get("short", "") + "\"";
    for (const char* key : {"cat", "dept", "class", "ref", "vat", "esp"}) line += "," + get(key, "0");
    for (int i = 11; i <= 18; ++i) line += ",0";
    for (const char* key : {"mod", "ret", "ign", "ind", "tip", "res"}) line += "," + get(key, "0");
    for (const char* key : {"price", "price2", "price3", "price4"}) line += "," + get(key, "000000");
    lines.push_back(line);
  }

  void PluFile(const Options& o) {
    pluFile_ = Bare(o, 0);
    if (pluFile_.find_first_of("/\\:") != std::string::npos || pluFile_.find("..") != std::string::npos) {
      throw DescriptionError(line_, "a file name without drive or directory");
    }
  }

  // plulink CONCEPT PLU: the PLU in the concept's record of the PLU link file.
  void PluLink(const std::vector<Token>& tokens) {
    if (tokens.size() != 3) throw DescriptionError(line_, "a PLU link names a concept and a PLU");
    std::string code = Code(tokens[1], line_, tokens[1].quoted);
    if (code[0] != '6') throw DescriptionError(line_, "a PLU is linked to a concept (6-GG-NNNN)");
    if (tokens[2].value.size() > 5) throw DescriptionError(line_, "a PLU has at most 5 characters");
    d_.pluLinks.push_back({code, tokens[2].value, line_});
  }

  // stock INGREDIENT FLAGS: the branch flags of the ingredient's stock record.
  void Stock(const std::vector<Token>& tokens) {
    if (tokens.size() != 3) throw DescriptionError(line_, "a stock line names an ingredient and its branch flags");
    std::string code = Code(tokens[1], line_, tokens[1].quoted);
    if (code[0] < '1' || code[0] > '3') throw DescriptionError(line_, "an ingredient code starts with 1, 2 or 3");
    if (tokens[2].value.size() > 20) throw DescriptionError(line_, "the branch flags are at most 20 characters");
    d_.stock.push_back({code, tokens[2].value, line_});
  }

  Description& d_;
  std::string pluFile_ = "ASC-B";
  int line_ = 0;
  Current current_ = Current::None;
  std::string currentCode_;
};

// --- writing -----------------------------------------------------------------------------------

void WriteFile(const std::filesystem::path& path, const char* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot write " + path.string());
  out.write(data, static_cast<std::streamsize>(size));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// The directory and those above it that are missing, each made with mode 0700: a data set holds
// a kitchen's costs and its access codes, and its usual place is the per-user state directory,
// which is the user's alone. A directory that is there keeps its modes.
void MakePrivateDirectories(const std::filesystem::path& directory) {
  std::filesystem::path path;
  for (const std::filesystem::path& part : directory) {
    path /= part;
    struct stat st;
    if (::stat(path.c_str(), &st) == 0) continue;
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
      throw std::runtime_error("cannot make " + path.string() + ": " + std::strerror(errno));
    }
  }
  if (!std::filesystem::is_directory(directory)) {
    throw std::runtime_error("cannot make " + directory.string() + ": not a directory");
  }
}

std::string Trimmed(std::string_view name) {
  size_t end = name.find_last_not_of(' ');
  return std::string(end == std::string_view::npos ? std::string_view() : name.substr(0, end + 1));
}

std::string SlotCode(int k, int group, int item) {
  char text[16];
  std::snprintf(text, sizeof text, "%d%02d%04d", k, group % 100, item % 10000);
  return text;
}

// A catalogue file at full size: one record per code of its kinds, empty slots with status 255.
template <class Record>
class Catalogue {
 public:
  Catalogue(const ParameterRecord& p, std::initializer_list<int> kinds) : params_(p) {
    long total = 0;
    for (int k : kinds) {
      base_[k] = total;
      total += static_cast<long>(p.groups(k)) * p.itemsPerGroup(k);
    }
    records_.resize(static_cast<size_t>(total));
    for (int k : kinds) {
      for (int g = 1; g <= p.groups(k); ++g) {
        for (int i = 1; i <= p.itemsPerGroup(k); ++i) {
          Record& r = records_[static_cast<size_t>(Number(k, g, i) - 1)];
          Blank(r);
          r.setCode(SlotCode(k, g, i));
          r.setStatus(EmptySlot);
        }
      }
    }
  }

  long Number(int k, int group, int item) const {
    return base_.at(k) + static_cast<long>(group - 1) * params_.itemsPerGroup(k) + item;
  }

  // Places a record at its code's slot; false when the code lies outside the limits.
  bool Place(const Record& r) {
    std::string_view code = r.code();
    int k = code[0] - '0';
    if (!base_.count(k)) return false;
    int g = std::atoi(std::string(code.substr(1, 2)).c_str());
    int i = std::atoi(std::string(code.substr(3, 4)).c_str());
    if (g < 1 || g > params_.groups(k) || i < 1 || i > params_.itemsPerGroup(k)) return false;
    records_[static_cast<size_t>(Number(k, g, i) - 1)] = r;
    return true;
  }

  Record& at(long number) { return records_[static_cast<size_t>(number - 1)]; }
  long size() const { return static_cast<long>(records_.size()); }

  std::string Bytes() const {
    std::string bytes;
    bytes.reserve(records_.size() * Record::Length);
    for (const Record& r : records_) bytes.append(r.raw.begin(), r.raw.end());
    return bytes;
  }

 private:
  static void Blank(IngredientRecord& r) {
    r.Fill(' ');
    r.setPurchasePrice(0);
    r.setAnalysisPrice(0);
    for (int pos : {84, 92, 100, 108}) r.SetDouble(pos, 0);
    r.setUnitFactor(0);
  }
  static void Blank(PreparationRecord& r) { r.Fill(' '); }
  static void Blank(ConceptRecord& r) {
    r.Fill(' ');
    for (int k = 1; k <= 10; ++k) r.setWaste(k, 0);
    r.setLabourPercent(0);
    for (int pos : {580, 618, 626, 634, 642, 650, 666}) r.SetDouble(pos, 0);
  }

  const ParameterRecord& params_;
  std::map<int, long> base_;
  std::vector<Record> records_;
};

bool Skipped(const Description& d, const std::string& name) {
  return std::find(d.missing.begin(), d.missing.end(), name) != d.missing.end();
}

// Every file is made and checked before the first one is written, so that a description that
// fails leaves no partial data set behind.
void WriteAll(const Description& d, const std::filesystem::path& dir) {
  const ParameterRecord& p = d.params;
  std::vector<std::pair<std::string, std::string>> output;  // file name and bytes, in order
  auto put = [&](const std::string& name, const char* data, size_t size) {
    if (!Skipped(d, name)) output.emplace_back(name, std::string(data, size));
  };
  auto putCatalogue = [&](const std::string& name, const auto& catalogue) {
    if (!Skipped(d, name)) output.emplace_back(name, catalogue.Bytes());
  };
  put("ARCVKM.VKM", p.raw.data(), p.raw.size());

  Catalogue<IngredientRecord> ingredients(p, {1, 2, 3});
  for (const auto& [code, r] : d.ingredients) {
    if (!ingredients.Place(r)) throw DescriptionError(d.lines.at(code), "ingredient " + code + " lies outside the limits");
  }
  Catalogue<PreparationRecord> basics(p, {4});
  for (const auto& [code, r] : d.basics) {
    if (!basics.Place(r)) throw DescriptionError(d.lines.at(code), "basic preparation " + code + " lies outside the limits");
  }
  Catalogue<PreparationRecord> superBasics(p, {5});
  for (const auto& [code, r] : d.superBasics) {
    if (!superBasics.Place(r)) throw DescriptionError(d.lines.at(code), "super-basic preparation " + code + " lies outside the limits");
  }
  Catalogue<ConceptRecord> concepts(p, {6});
  for (const auto& [code, r] : d.concepts) {
    if (!concepts.Place(r)) throw DescriptionError(d.lines.at(code), "concept " + code + " lies outside the limits");
  }
  std::array<std::string, 6> names;
  for (int n = 1; n <= 6; ++n) names[n - 1] = Trimmed(p.dataFileName(n));
  putCatalogue(names[0], ingredients);
  put(names[1], d.config.raw.data(), d.config.raw.size());
  putCatalogue(names[2], basics);
  putCatalogue(names[3], concepts);
  put(names[4], "", 0);
  putCatalogue(names[5], superBasics);

  // The shell's general-files record: files 1, 3, 4, 5, 2, 6.
  FixedRecord<72> talque;
  talque.Fill(' ');
  const std::array<int, 6> order = {1, 3, 4, 5, 2, 6};
  for (int i = 0; i < 6; ++i) talque.SetText(1 + 12 * i, 12, p.dataFileName(order[static_cast<size_t>(i)]));
  put("TALQUE.VKM", talque.raw.data(), talque.raw.size());

  // Access codes and program names of the menu options.
  std::vector<AccessOption> access = d.access ? *d.access : DefaultAccess();
  int last = 0;
  for (const AccessOption& a : access) last = std::max(last, a.number);
  std::vector<char> acc(static_cast<size_t>(last) * 43, ' ');
  std::vector<char> ace(static_cast<size_t>(last) * 6, ' ');
  for (int n = 1; n <= last; ++n) acc[static_cast<size_t>(n - 1) * 43] = static_cast<char>(EmptySlot);
  for (const AccessOption& a : access) {
    std::span<char> rec(acc.data() + static_cast<size_t>(a.number - 1) * 43, 43);
    field::SetByte(rec, 1, a.status);
    field::SetText(rec, 2, 7, a.menu);
    field::SetText(rec, 9, 30, a.text);
    field::SetText(rec, 39, 5, a.code);
    field::SetText(std::span<char>(ace.data() + static_cast<size_t>(a.number - 1) * 6, 6), 1, 6, a.program);
  }
  put("PSWACC.VKM", acc.data(), acc.size());
  put("PSWACE.VKM", ace.data(), ace.size());
  put("SISTEMA.VKM", d.systemFlag.data(), std::min<size_t>(1, d.systemFlag.size()));

  // The working date of the shell, by default the date of the parameter record.
  FixedRecord<13> date;
  date.Fill(' ');
  std::string yymmdd;
  if (d.workingDate) {
    yymmdd = *d.workingDate;
  } else {
    std::string month(p.dateMonth());
    auto it = std::find(Months.begin(), Months.end(), month);
    int m = it == Months.end() ? 1 : static_cast<int>(it - Months.begin()) + 1;
    char mm[12];
    std::snprintf(mm, sizeof mm, "%02d", m);
    yymmdd = std::string(p.dateYear()) + mm + std::string(p.dateDay());
  }
  date.SetText(1, 6, yymmdd);
  date.SetText(7, 2, yymmdd.substr(4, 2));
  int m = std::atoi(yymmdd.substr(2, 2).c_str());
  date.SetText(9, 3, m >= 1 && m <= 12 ? Months[static_cast<size_t>(m - 1)] : "   ");
  date.SetText(12, 2, yymmdd.substr(0, 2));
  put("FECHQOR.VKM", date.raw.data(), date.raw.size());

  // The point-of-sale text files, DOS lines.
  for (const auto& [name, lines] : d.pluFiles) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    put(name, text.data(), text.size());
  }

  // The PLU links: record n of the link file belongs to concept record n.
  std::vector<RawRecord> raw = d.raw;
  if (!d.pluLinks.empty()) {
    const std::string conceptFile(p.dataFileName(4));
    const std::string linkFile = Trimmed(conceptFile.substr(0, 2) + "LCC" + conceptFile.substr(5, 7));
    for (const Description::PluLink& link : d.pluLinks) {
      const int g = std::atoi(link.code.substr(1, 2).c_str());
      const int i = std::atoi(link.code.substr(3, 4).c_str());
      if (g < 1 || g > p.groups(6) || i < 1 || i > p.itemsPerGroup(6)) {
        throw DescriptionError(link.line, "concept " + link.code + " lies outside the limits");
      }
      RawRecord r{linkFile, 941, concepts.Number(6, g, i), std::vector<char>(941, ' ')};
      std::copy(link.plu.begin(), link.plu.end(), r.bytes.begin());
      raw.push_back(std::move(r));
    }
  }

  // The inventory product's stock file, one record per ingredient record (blank branch flags
  // where no stock line gives them), and its second file, empty.
  if (!d.stock.empty()) {
    constexpr size_t StockLength = 2941;
    constexpr size_t FlagsAt = 2876;
    const std::string three(p.dataFileName(1).substr(5, 3));
    std::vector<char> stock(static_cast<size_t>(ingredients.size()) * StockLength, ' ');
    for (const Description::Stock& s : d.stock) {
      const int k = s.code[0] - '0';
      const int g = std::atoi(s.code.substr(1, 2).c_str());
      const int i = std::atoi(s.code.substr(3, 4).c_str());
      if (g < 1 || g > p.groups(k) || i < 1 || i > p.itemsPerGroup(k)) {
        throw DescriptionError(s.line, "ingredient " + s.code + " lies outside the limits");
      }
      const size_t start = static_cast<size_t>(ingredients.Number(k, g, i) - 1) * StockLength;
      std::copy(s.branchFlags.begin(), s.branchFlags.end(), stock.begin() + static_cast<std::ptrdiff_t>(start + FlagsAt - 1));
    }
    put("EXI" + three + ".DWO", stock.data(), stock.size());
    put("SUB" + three + ".DWO", "", 0);
  }

  // Raw records of other files, each file written once with all its records.
  std::map<std::string, std::vector<char>> files;
  for (const RawRecord& r : raw) {
    std::vector<char>& bytes = files[r.file];
    size_t start = static_cast<size_t>(r.number - 1) * static_cast<size_t>(r.length);
    if (bytes.size() < start + r.bytes.size()) bytes.resize(start + r.bytes.size(), '\0');
    std::copy(r.bytes.begin(), r.bytes.end(), bytes.begin() + static_cast<std::ptrdiff_t>(start));
  }
  for (const auto& [name, bytes] : files) put(name, bytes.data(), bytes.size());

  MakePrivateDirectories(dir);
  for (const auto& [name, bytes] : output) WriteFile(dir / name, bytes.data(), bytes.size());
}

}  // namespace

void Build(std::string_view description, const std::filesystem::path& directory) {
  Description d;
  Parser parser(d);
  int line = 0;
  size_t p = 0;
  while (p <= description.size()) {
    size_t end = description.find('\n', p);
    if (end == std::string_view::npos) end = description.size();
    std::string_view text = description.substr(p, end - p);
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    parser.Line(text, ++line);
    p = end + 1;
  }
  WriteAll(d, directory);
}

void BuildFromFile(const std::filesystem::path& descriptionFile, const std::filesystem::path& directory) {
  std::ifstream in(descriptionFile, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + descriptionFile.string());
  std::stringstream text;
  text << in.rdbuf();
  Build(text.str(), directory);
}

void BuildBenchmark(const std::filesystem::path& directory, int concepts) {
  concepts = std::clamp(concepts, 1, 65535);
  std::ostringstream d;
  // 65535 = 15 groups of 4369 concepts; fewer fill the groups from the first.
  int perGroup = std::min(concepts, 4369);
  int groups = (concepts + perGroup - 1) / perGroup;
  d << "company \"BANCO DE PRUEBAS\"\n";
  d << "limits raw=1x500 labour=1x50 equipment=1x50 basic=1x200 superbasic=1x100 concept="
    << groups << "x" << perGroup << "\n";
  d << "date 01 Ene 25\nfiles INSUMBEN.VKM EMPREBEN.VKM BASICBEN.VKM CONCEBEN.VKM DATO5BEN.VKM SUPERBEN.VKM\n";
  d << "percentages tool=3.5 indirect=12.5 vat=16\n";
  uint32_t seed = 12345;
  auto next = [&](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % n;
  };
  auto code = [](int k, int item) { return SlotCode(k, 1, item); };
  for (int i = 1; i <= 500; ++i) {
    d << "ingredient " << code(1, i) << " \"MATERIA " << i << "\" unit=KG analysis-price="
      << (1 + next(100000)) / 1000.0 << "\n";
  }
  for (int i = 1; i <= 50; ++i) {
    d << "ingredient " << code(2, i) << " \"MANO DE OBRA " << i << "\" unit=HR analysis-price="
      << (1 + next(100000)) / 1000.0 << "\n";
    d << "ingredient " << code(3, i) << " \"EQUIPO " << i << "\" unit=HR analysis-price="
      << (1 + next(100000)) / 1000.0 << "\n";
  }
  for (int b = 1; b <= 200; ++b) {
    d << "basic " << code(4, b) << " \"BASICO " << b << "\" unit=KG\n";
    for (int k = 0; k < 20; ++k) d << "  " << code(1, 1 + static_cast<int>(next(500))) << " " << (1 + next(999)) / 1000.0 << "\n";
  }
  for (int s = 1; s <= 100; ++s) {
    d << "superbasic " << code(5, s) << " \"SUPERBASICO " << s << "\" group=A unit=KG\n";
    for (int k = 0; k < 10; ++k) d << "  " << code(1, 1 + static_cast<int>(next(500))) << " " << (1 + next(999)) / 1000.0 << "\n";
    for (int k = 0; k < 5; ++k) d << "  " << code(4, 1 + static_cast<int>(next(200))) << " " << (1 + next(999)) / 1000.0 << "\n";
  }
  for (int c = 0; c < concepts; ++c) {
    int g = c / perGroup + 1;
    int item = c % perGroup + 1;
    d << "concept " << SlotCode(6, g, item) << " \"CONCEPTO " << c + 1 << "\" unit=" << (c % 7 == 0 ? "*ORD" : "ORD")
      << " group=" << static_cast<char>('A' + c % 3) << " labour=" << 5 + next(10) << "\n";
    for (int k = 0; k < 2; ++k) d << "  raw " << code(1, 1 + static_cast<int>(next(500))) << " " << (1 + next(999)) / 1000.0 << " waste=" << next(10) << "\n";
    for (int k = 0; k < 2; ++k) d << "  raw " << code(4, 1 + static_cast<int>(next(200))) << " " << (1 + next(999)) / 1000.0 << " waste=" << next(10) << "\n";
    for (int k = 0; k < 2; ++k) d << "  raw " << code(5, 1 + static_cast<int>(next(100))) << " " << (1 + next(999)) / 1000.0 << "\n";
    for (int k = 0; k < 2; ++k) d << "  labour " << code(2, 1 + static_cast<int>(next(50))) << " " << (1 + next(999)) / 1000.0 << "\n";
    for (int k = 0; k < 2; ++k) d << "  equipment " << code(3, 1 + static_cast<int>(next(50))) << " " << (1 + next(999)) / 1000.0 << "\n";
  }
  Build(d.str(), directory);
}

}  // namespace vkm::dataset
