// The settings tables as a file: ExportTables writes every field of every
// table, ImportTables reads such a file back.
//
// The file is CSV as a Russian spreadsheet writes it: ";" between cells,
// Windows-1251, CR LF. The header "Таблица;Ряд;Поле;Название;Значение", then
// one line per field of every row of every table, in table, row and field
// order; numbers in decimal, names and texts in double quotes with a quote
// doubled. On reading, quotes are optional, the name is ignored, blank lines
// are skipped and a file with a byte-order mark may be in UTF-8 or UTF-16.
// Every line is checked before anything changes.
#include <algorithm>
#include <string>
#include <vector>

#include "common/Cp1251.h"
#include "common/FileUtils.h"
#include "common/TextFile.h"
#include "common/Utf.h"
#include "emulator/OpSupport.h"
#include "emulator/World.h"

namespace velmor::emu {
namespace {

using std::u16string;

constexpr char16_t kHeader[] = u"Таблица;Ряд;Поле;Название;Значение";
// No settings file comes near this; a bigger one is not one.
constexpr size_t kMaxFileBytes = 16u << 20;

u16string Quoted(std::u16string_view s) {
  u16string out = u"\"";
  for (char16_t ch : s) {
    if (ch == u'"') out += u'"';
    out += ch;
  }
  return out + u"\"";
}

// The cells of a line; false for a quote that does not close or is followed
// by anything but ";".
bool SplitCells(std::u16string_view line, std::vector<u16string>& cells) {
  cells.clear();
  size_t i = 0;
  while (true) {
    u16string cell;
    if (i < line.size() && line[i] == u'"') {
      ++i;
      while (true) {
        if (i >= line.size()) return false;
        if (line[i] == u'"') {
          if (i + 1 < line.size() && line[i + 1] == u'"') {
            cell += u'"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        cell += line[i++];
      }
      if (i < line.size() && line[i] != u';') return false;
    } else {
      const size_t end = std::min(line.find(u';', i), line.size());
      cell.assign(line.substr(i, end - i));
      i = end;
    }
    cells.push_back(std::move(cell));
    if (i >= line.size()) return true;
    ++i;  // the ";"
  }
}

std::u16string_view Trimmed(std::u16string_view s) {
  while (!s.empty() && (s.front() == u' ' || s.front() == u'\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == u' ' || s.back() == u'\t')) s.remove_suffix(1);
  return s;
}

// A decimal number of at most ten digits, blanks around allowed.
bool Number(std::u16string_view s, int64_t& value) {
  s = Trimmed(s);
  if (s.empty() || s.size() > 10) return false;
  value = 0;
  for (char16_t ch : s) {
    if (ch < u'0' || ch > u'9') return false;
    value = value * 10 + (ch - u'0');
  }
  return true;
}

int ExportTables(Ctx& x) {
  std::string name;
  if (const int code = FileNameOf(x, name)) return code;
  std::vector<u16string> lines{kHeader};
  for (const TableDef& t : Prof(x).tables)
    for (int r = 1; r <= t.rows; ++r)
      for (size_t f = 0; f < t.fields.size(); ++f) {
        const FieldDef& def = t.fields[f];
        const FieldValue* v = x.dev->Field(t.number, r, static_cast<int>(f + 1));
        lines.push_back(Num(t.number) + u";" + Num(r) + u";" + Num(static_cast<int64_t>(f + 1)) + u";" +
                        Quoted(def.name) + u";" + (def.isString ? Quoted(v->s) : Num(v->i)));
      }
  if (const int error = velmor::TryWriteFileAtomically(name, velmor::EncodeTextLines(lines))) {
    x.extra = velmor::FileCreateErrorText(name, error);
    return rc::BadData;
  }
  return rc::Ok;
}

struct Entry {
  int table, row, field;
  FieldValue value;
};

// Checks one line of the file; the entry, or the reason it is refused.
bool ParseEntry(const Profile& p, std::u16string_view line, Entry& e, u16string& why) {
  std::vector<u16string> cells;
  if (!SplitCells(line, cells)) {
    why = u"кавычки не закрыты";
    return false;
  }
  if (cells.size() != 5) {
    why = u"нужно 5 полей через \";\"";
    return false;
  }
  int64_t t = 0, r = 0, f = 0;
  if (!Number(cells[0], t) || !Number(cells[1], r) || !Number(cells[2], f)) {
    why = u"номер таблицы, ряда или поля не число";
    return false;
  }
  const TableDef* def = t <= 255 ? p.Table(static_cast<int>(t)) : nullptr;
  if (!def || r < 1 || r > def->rows || f < 1 || f > static_cast<int64_t>(def->fields.size())) {
    why = u"нет таблицы " + Num(t) + u", ряда " + Num(r) + u", поля " + Num(f);
    return false;
  }
  e.table = static_cast<int>(t);
  e.row = static_cast<int>(r);
  e.field = static_cast<int>(f);
  const FieldDef& fd = def->fields[f - 1];
  const u16string& value = cells[4];
  if (fd.isString) {
    if (static_cast<int>(value.size()) > fd.size) {
      why = u"длина строки больше " + Num(fd.size);
      return false;
    }
    if (!std::all_of(value.begin(), value.end(),
                     [](char16_t ch) { return velmor::Cp1251::CharToByte(ch).has_value(); })) {
      why = u"символ вне кодовой страницы Windows-1251";
      return false;
    }
    e.value.s = value;
  } else {
    int64_t v = 0;
    if (!Number(value, v) || v < fd.minValue || v > fd.maxValue) {
      why = u"значение не число в диапазоне " + Num(fd.minValue) + u".." + Num(fd.maxValue);
      return false;
    }
    e.value.i = v;
  }
  return true;
}

int ImportTables(Ctx& x) {
  std::string name;
  if (const int code = FileNameOf(x, name)) return code;
  std::string bytes;
  if (const int error = velmor::TryReadFileData(name, bytes)) {
    x.extra = velmor::FileOpenErrorText(name, error);
    return rc::BadData;
  }
  if (bytes.size() > kMaxFileBytes) {
    x.extra = u"файл больше 16 МБ";
    return rc::BadParams;
  }
  const u16string text = velmor::DecodeTextBytes(bytes);
  const auto lines = velmor::SplitLineViews(text);
  std::vector<Entry> entries;
  std::vector<u16string> header;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::u16string_view line = lines[i];
    auto refuse = [&](const u16string& why) {
      x.extra = u"строка " + Num(static_cast<int64_t>(i + 1)) + u": " + why;
      return rc::BadParams;
    };
    if (i == 0) {
      std::vector<u16string> expected;
      SplitCells(kHeader, expected);
      if (!SplitCells(line, header) || header.size() != expected.size() ||
          !std::equal(header.begin(), header.end(), expected.begin(),
                      [](const u16string& a, const u16string& b) { return Trimmed(a) == b; }))
        return refuse(u"нет заголовка " + u16string(kHeader));
      continue;
    }
    if (Trimmed(line).empty()) continue;
    Entry e;
    u16string why;
    if (!ParseEntry(Prof(x), line, e, why)) return refuse(why);
    entries.push_back(std::move(e));
  }
  if (lines.empty()) {
    x.extra = u"строка 1: нет заголовка " + u16string(kHeader);
    return rc::BadParams;
  }
  bool changed = false;
  for (const Entry& e : entries) {
    const FieldDef& fd = Prof(x).Table(e.table)->fields[e.field - 1];
    if (fd.readOnly) continue;  // the register's own (serial numbers, states)
    FieldValue* v = x.dev->Field(e.table, e.row, e.field);
    if (*v == e.value || (fd.isString ? v->s == e.value.s : v->i == e.value.i)) continue;
    if (fd.isString)
      v->s = e.value.s;
    else
      v->i = e.value.i;
    changed = true;
    AfterTableWrite(x, e.table, e.row, e.field);
  }
  if (changed) x.w.MarkDirty();
  return rc::Ok;
}

const OpRegistrar kTableFileOps{
    {"ExportTables", {0, kDevice | kOperator, ExportTables}},
    {"ImportTables", {0, kDevice | kAdmin, ImportTables}},
};

}  // namespace

int FileNameOf(Ctx& x, std::string& name) {
  const u16string& text = x.c.S(P::FileName);
  name = velmor::ToUtf8(text);
  if (name.empty() || name.front() != '/') {
    x.extra = u"FileName: нужен полный путь к файлу";
    return rc::BadParams;
  }
  return rc::Ok;
}

}  // namespace velmor::emu
