// Model profiles of the emulated registers: what a model is (identity,
// capabilities, model parameters, fonts) and the structure of its settings
// tables with their factory values.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velmor::emu {

struct FieldDef {
  std::u16string name;
  bool isString = false;
  int size = 1;          // bytes of a number, characters of a text
  int64_t minValue = 0;  // numbers only (unsigned 32-bit range)
  int64_t maxValue = 255;
  int64_t defInt = 0;
  std::u16string defStr;
  bool readOnly = false;  // written by the register itself (serial numbers)
};

struct TableDef {
  int number = 0;
  std::u16string name;
  int rows = 1;
  std::vector<FieldDef> fields;  // field N is fields[N - 1]
  // Factory values that differ by row: (row, field) -> value.
  std::vector<std::tuple<int, int, int64_t, std::u16string>> rowDefaults;
};

struct ModelParam {
  int number = 0;
  std::u16string description;
  bool isBool = false;
  int64_t value = 0;
};

struct FontDef {
  int printWidth = 576;  // dots
  int charWidth = 12;
  int charHeight = 24;
};

struct Profile {
  std::string key;  // "current", "model254", "noofd", "cashcore"
  int modelId = 0;
  std::u16string description;
  int majorType = 0, minorType = 0, majorProtocol = 1, minorProtocol = 0;
  std::u16string softVersion;
  int softBuild = 0;
  double softDate = 0;  // TDateTime
  std::u16string loaderVersion;
  bool hasFN = true;
  bool cashCore = false;
  bool skno = false;
  bool cutter = true;
  int portNumber = -1;     // the PortNumber reported; -1 by the connection
  std::u16string fnSoftVersion = u"EMU-FN fn_v_1_2.07";  // FNGetVersion's text
  bool upgradeBoard = false;  // the upgrade board answers FE EB
  int fnTable = 18;       // 0 when the model has none
  int ofdTable = 19;      // 0 when the model has none
  int automatTable = 24;  // 0 when the model has none
  std::vector<FontDef> fonts;
  std::vector<TableDef> tables;
  std::vector<ModelParam> params;

  const TableDef* Table(int number) const;
  const ModelParam* Param(int number) const;
  // Characters per line of font 1..n (40 when unknown).
  int LineWidth(int font) const;
};

// The profile with the key, or null.
const Profile* FindProfile(const std::string& key);
const std::vector<std::string>& ProfileKeys();

// Baud-rate codes: index into 2400 ... 921600.
int BaudRateOfCode(int code);  // 0 for a code outside the list
inline constexpr int kBaudCodeCount = 10;

}  // namespace velmor::emu
