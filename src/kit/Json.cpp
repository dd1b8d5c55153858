/*
 * Parses JSON text by recursive descent in one forward pass, with malformed parts becoming values
 * rather than errors. The Deserialize overloads all end in the string_view one, which gives a
 * fresh Reader one text to read. ReadValue looks at the first character and hands over to the
 * object, array, string or word reader; objects and arrays call it back for their contents. They
 * all share one cursor, so each must leave it where its caller can carry on. Strings are copied
 * out, so the result doesn't point into the text.
 */
#include "kit/Json.h"

#include <charconv>
#include <cstdint>
#include <cstring>

namespace makiru::kit {
namespace {

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// ReadWord stops at these characters, so a word ends without a space before a comma, bracket or
// quote.
bool IsBreak(char c) {
  switch (c) {
    case '{':
    case '}':
    case '[':
    case ']':
    case ',':
    case ':':
    case '"':
      return true;
    default:
      return IsSpace(c);
  }
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Writes one to four bytes, the lead byte carrying the top bits and each later byte six more: 0xE9
// becomes C3 A9, and 0x20AC becomes E2 82 AC. Surrogates must be combined or replaced before the
// call.
void AppendUtf8(std::string& out, std::uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// Holds bare pointers into the caller's text, which must outlive it. The text needs no terminating
// zero, because the cursor is compared with the end before it is read.
class Reader {
 public:
  explicit Reader(std::string_view text) : _p(text.data()), _end(text.data() + text.size()) {}

  // The first value of the text; no value at all when it nests deeper than the limit.
  JsonValue ReadDocument() {
    JsonValue value = ReadValue();
    if (_tooDeep) return {};
    return value;
  }

 private:
  // The reader recurses once per nested object or array, so the depth bounds its stack;
  // backend answers and settings nest a handful of levels.
  static constexpr int kMaxDepth = Json::MaxDepth;

  // Counts the levels of the object or array being read for as long as it lives.
  class Level {
   public:
    explicit Level(Reader& reader) : _reader(reader) {
      // With a limit of 512, the 513th open level sets the flag. Nothing clears it, although the
      // depth itself falls again as levels close.
      if (++_reader._depth > kMaxDepth) _reader._tooDeep = true;
    }
    ~Level() { --_reader._depth; }
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;

   private:
    Reader& _reader;
  };

  JsonValue ReadValue() {
    SkipSpace();
    if (_p == _end) return {};
    switch (*_p) {
      case '{':
        return ReadObject();
      case '[':
        return ReadArray();
      case '"':
        return JsonValue(ReadString());
      case '}':
      case ']':
      case ',':
      case ':':
        return {};  // left for the enclosing object or array to deal with
      default:
        break;
    }
    // The word is never empty here: spaces were skipped and the switch returned for every other
    // break character, so front() is valid.
    const std::string_view word = ReadWord();
    if (word.front() == '-' || (word.front() >= '0' && word.front() <= '9'))
      return ReadNumber(word);
    if (word == "true") return JsonValue(true);
    if (word == "false") return JsonValue(false);
    return {};
  }

  void SkipSpace() {
    while (_p != _end && IsSpace(*_p)) ++_p;
  }

  std::string_view ReadWord() {
    const char* start = _p;
    while (_p != _end && !IsBreak(*_p)) ++_p;
    return {start, static_cast<std::size_t>(_p - start)};
  }

  static JsonValue ReadNumber(std::string_view word) {
    const char* first = word.data();
    const char* last = first + word.size();
    if (word.find('.') != std::string_view::npos) {
      double value = 0;
      const auto [ptr, ec] = std::from_chars(first, last, value);
      // The whole word must be used up, so "1.5x" gives 0.0 while "1.5e3" gives 1500.
      return JsonValue(ec == std::errc() && ptr == last ? value : 0.0);
    }
    std::int64_t value = 0;
    const auto [ptr, ec] = std::from_chars(first, last, value);
    // An exponent without a point, as in "1e5", leaves characters unread and gives 0, as does a
    // value beyond 64 bits.
    return JsonValue(ec == std::errc() && ptr == last ? value : std::int64_t{0});
  }

  JsonValue ReadObject() {
    const Level level(*this);
    if (_tooDeep) return {};
    ++_p;
    JsonObject members;
    members.Reserve(4);
    while (true) {
      // Once a nested value has gone too deep, every enclosing loop gives up here, so the rest of
      // the text isn't read.
      if (_tooDeep) return {};
      SkipSpace();
      if (_p == _end) return {};
      const char c = *_p;
      if (c == ',') {
        ++_p;
        continue;
      }
      if (c == '}') {
        ++_p;
        // Append keeps text order, so the members must be sorted here before lookups by key can
        // work.
        members.Seal();
        return JsonValue(std::move(members));
      }
      // The cursor stays at the offending character, and an enclosing array reads on from there:
      // `[{"a" 1}, 2]` gives no value, 1, no value, 2.
      if (c != '"') return {};
      std::string key = ReadString();
      SkipSpace();
      if (_p == _end || *_p != ':') return {};
      ++_p;
      // For `{"a":,"b":1}` ReadValue stops at the comma without consuming it; "a" gets no value
      // and the loop then skips the comma.
      members.Append(std::move(key), ReadValue());
    }
  }

  JsonValue ReadArray() {
    const Level level(*this);
    if (_tooDeep) return {};
    ++_p;
    JsonArray values;
    values.reserve(4);
    while (true) {
      if (_tooDeep) return {};
      SkipSpace();
      if (_p == _end) return {};
      const char c = *_p;
      if (c == ',') {
        ++_p;
        continue;
      }
      if (c == ']') {
        ++_p;
        return JsonValue(std::move(values));
      }
      // ReadValue returns without moving past these characters, so the loop would never end if
      // they weren't consumed here.
      if (c == '}' || c == ':') {
        // A stray structural character stands for no value.
        ++_p;
        values.emplace_back();
        continue;
      }
      values.push_back(ReadValue());
    }
  }

  // Reads four hexadecimal digits after "\u"; -1 (nothing consumed) when they are not there.
  int ReadUnit() {
    if (_end - _p < 4) return -1;
    int unit = 0;
    for (int i = 0; i < 4; ++i) {
      const int digit = HexDigit(_p[i]);
      // A closing quote isn't a digit either, so a short escape can't swallow the end of the
      // string.
      if (digit < 0) return -1;
      unit = unit * 16 + digit;
    }
    _p += 4;
    return unit;
  }

  // Expects the cursor on the opening quote. Plain runs are copied in one piece, and only a quote,
  // a backslash or the end of the text interrupts them.
  std::string ReadString() {
    ++_p;
    std::string out;
    while (_p != _end) {
      const char* start = _p;
      while (_p != _end && *_p != '"' && *_p != '\\') ++_p;
      out.append(start, static_cast<std::size_t>(_p - start));
      if (_p == _end) break;
      if (*_p++ == '"') break;
      if (_p == _end) break;
      const char escaped = *_p++;
      switch (escaped) {
        case '"':
        case '\\':
        case '/':
          out += escaped;
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'u':
          AppendUnit(out);
          break;
        default:
          break;  // an unknown escape drops both characters
      }
    }
    return out;
  }

  void AppendUnit(std::string& out) {
    const int unit = ReadUnit();
    if (unit < 0) return;
    if (unit >= 0xD800 && unit <= 0xDBFF && _end - _p >= 6 && _p[0] == '\\' && _p[1] == 'u') {
      const char* mark = _p;
      _p += 2;
      const int low = ReadUnit();
      if (low >= 0xDC00 && low <= 0xDFFF) {
        // Each half carries ten bits: D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        AppendUtf8(out, 0x10000 + ((static_cast<std::uint32_t>(unit) - 0xD800) << 10) +
                            (static_cast<std::uint32_t>(low) - 0xDC00));
        return;
      }
      _p = mark;
    }
    // A surrogate without its partner cannot be written as UTF-8.
    AppendUtf8(out, unit >= 0xD800 && unit <= 0xDFFF ? 0xFFFD : static_cast<std::uint32_t>(unit));
  }

  const char* _p;
  const char* _end;
  int _depth = 0;
  bool _tooDeep = false;
};

}  // namespace

JsonValue Json::Deserialize(std::string_view json) {
  return Reader(json).ReadDocument();
}

JsonValue Json::Deserialize(const char* json) {
  // A string_view can't be built from a null pointer, so this test has to come first.
  if (!json) return {};
  return Deserialize(std::string_view(json));
}

JsonValue Json::Deserialize(const std::optional<std::string>& json) {
  if (!json) return {};
  return Deserialize(std::string_view(*json));
}

}  // namespace makiru::kit
