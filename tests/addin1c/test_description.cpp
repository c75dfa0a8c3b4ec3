// The format versions the add-in announces, the driver description, the
// interface revision and the driver settings.
#include "tests/addin1c/AddinFixture.h"

namespace addintest {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::Not;
using velmor::OleVariant;

// Each test here runs once per build profile, 3 and 4. SetUp replaces the inherited one, so the
// component starts with the chosen profile.
class Profiles : public AddinTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override { Start(lintara::FindBuildProfile(GetParam())); }
  bool Four() const { return GetParam() == 4; }
};

TEST_P(Profiles, GetInterfaceRevisionAnnouncesTheFormatAndReturnsTheControlsRevision) {
  // The scripted numbers differ from the fallback 4007, so getting them back proves that the
  // answer came from the control.
  drivers.oneC->ScriptResult("GetInterfaceRevision", OleVariant::FromInteger(Four() ? 4005 : 3004));
  EXPECT_TRUE(Call(u"GetInterfaceRevision", {}));
  EXPECT_EQ(Describe(ret), Four() ? "i:4005" : "i:3004");
  EXPECT_THAT(drivers.oneC->FormatVersionWrites(), ElementsAre(Four() ? 41 : 30));
  EXPECT_EQ(drivers.oneC->FormatVersion(), Four() ? 41 : 30);
  EXPECT_THAT(Log(), HasSubstr("[DEBUG] TExtention30 GetInterfaceRevision ParamCount = 0\r\n"));
}

TEST_P(Profiles, GetDescriptionAnnouncesTwoFormatsInOrder) {
  EXPECT_TRUE(Call(u"GetDescription", {"e:"}));
  // Order matters because the last write is the one that stays in force: 34 for profile 4 and 32
  // for profile 3. Both branches must list the same number of elements, or the two matchers would
  // have different types and the conditional would not compile.
  EXPECT_THAT(drivers.oneC->FormatVersionWrites(), Four() ? ElementsAre(40, 34) : ElementsAre(30, 32));
  EXPECT_TRUE(drivers.oneC->Calls().empty());
}

// Both profiles announce 30 here, even profile 4, which uses 41 for the interface revision. The
// journal's first line has to be the property write, since the control must know the format before
// it gets the call.
TEST_P(Profiles, ProcessCheckAnnouncesFormatThirty) {
  EXPECT_TRUE(Call(u"ProcessCheck", {"s:1", "b:false", "s:<p/>", "e:"}));
  EXPECT_THAT(drivers.oneC->Lines()[0], "put norvane_FormatVersion = 30");
  EXPECT_THAT(drivers.oneC->Calls(), ElementsAre("ProcessCheck"));
}

// Golden description with both controls there; LogPath needs escaping.
TEST_P(Profiles, DescriptionText) {
  drivers.main->SetStr("DriverVersion", u"5.17.0.1234");
  drivers.main->SetStr("ComLogFile", u"/var/log/a&b<c>\"d\".log");
  drivers.main->SetBool("LogOn", true);
  EXPECT_TRUE(Call(u"GetDescription", {"e:"}));
  EXPECT_EQ(Describe(ret), "b:true");
  const std::string name = Four() ? "Tarvik с передачей данных в ОФД (4.2)" : "Tarvik с передачей данных в ОФД (3.2)";
  EXPECT_EQ(Param(0),
            "s:<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
            "<DriverDescription Name=\"" + name + "\" Description=\"" + name +
                "\" EquipmentType=\"KKT\" IntegrationComponent=\"true\" MainDriverInstalled=\"true\" "
                "DriverVersion=\"5.17.0.1234\" IntegrationComponentVersion=\"6.19.0.21\" "
                "DownloadURL=\"https://example.org/lintara/download\" "
                "LogPath=\"/var/log/a&amp;b&lt;c>&quot;d&quot;.log\" LogIsEnabled=\"true\" />");
  // The main control has been created twice by this point, so keeping one object for reuse would
  // change this count.
  EXPECT_EQ(drivers.MainCreations(), 2);
}

INSTANTIATE_TEST_SUITE_P(Builds, Profiles, ::testing::Values(3, 4),
                         [](const auto& info) { return "Revision" + std::to_string(info.param); });

class Description : public AddinTest {
 protected:
  // The leading space in the key keeps a short name from matching the tail of a longer one, as
  // Version would inside DriverVersion. A missing attribute gives "(none)", which sets it apart
  // from one that is present but empty. The value comes back still escaped.
  std::string Attribute(const std::string& xml, const std::string& name) {
    const std::string key = " " + name + "=\"";
    const size_t at = xml.find(key);
    if (at == std::string::npos) return "(none)";
    const size_t from = at + key.size();
    return xml.substr(from, xml.find('"', from) - from);
  }
};

// Either control missing, or both: the description is always given.
TEST_F(Description, FourWayFailureMatrixOfTheTwoControls) {
  struct Case {
    bool oneC, main;
    const char* installed;
    const char* version;
    const char* logPath;
    const char* logOn;
    std::vector<int32_t> writes;
  };
  const Case cases[] = {
      {true, true, "true", "5.17", "/tmp/drv.log", "true", {40, 34}},
      {false, true, "false", "1.0", "/tmp/drv.log", "true", {}},
      {true, false, "true", "1.0", "", "false", {40, 34}},
      {false, false, "false", "1.0", "", "false", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("1C control ") + (c.oneC ? "there" : "missing") + ", main control " +
                 (c.main ? "there" : "missing"));
    // The fake drivers live through all four rows, so both switches are set anew each time and the
    // journal is emptied. The component is started after that, under the conditions of its own
    // row.
    drivers.Fail1C(!c.oneC);
    drivers.FailMain(!c.main);
    drivers.main->SetStr("DriverVersion", u"5.17");
    drivers.main->SetStr("ComLogFile", u"/tmp/drv.log");
    drivers.main->SetBool("LogOn", true);
    drivers.oneC->ClearJournal();
    Start(lintara::FindBuildProfile(4));
    EXPECT_TRUE(Call(u"GetDescription", {"e:"}));
    EXPECT_EQ(Describe(ret), "b:true");
    const std::string xml = Param(0);
    EXPECT_EQ(Attribute(xml, "MainDriverInstalled"), c.installed);
    EXPECT_EQ(Attribute(xml, "DriverVersion"), c.version);
    EXPECT_EQ(Attribute(xml, "LogPath"), c.logPath);
    EXPECT_EQ(Attribute(xml, "LogIsEnabled"), c.logOn);
    EXPECT_THAT(drivers.oneC->FormatVersionWrites(), ElementsAreArray(c.writes));
    EXPECT_THAT(Log(), Not(HasSubstr("[ERROR]")));
  }
  EXPECT_TRUE(connection.errors.empty());
}

TEST_F(Description, LogOffAndDriverVersionAsTheMainControlSays) {
  drivers.main->SetStr("DriverVersion", u"5.18.1.7");
  drivers.main->SetBool("LogOn", false);
  EXPECT_TRUE(Call(u"GetDescription", {"e:"}));
  EXPECT_EQ(Attribute(Param(0), "DriverVersion"), "5.18.1.7");
  EXPECT_EQ(Attribute(Param(0), "LogIsEnabled"), "false");
  // The attribute is still written when there is no path; leaving it out would give "(none)" here.
  EXPECT_EQ(Attribute(Param(0), "LogPath"), "");
}

// A control that is there but refuses the format version: the failure goes
// to the host as an error, as a failure outside the function's guard does.
TEST_F(Description, RefusedFormatVersionIsReportedToTheHost) {
  // Unlike a missing control, which the description tolerates, this failure makes the call return
  // false, and the output parameter stays empty.
  drivers.oneC->ScriptFailure("norvane_FormatVersion", static_cast<int32_t>(0x80004005), u"Свойство недоступно");
  EXPECT_FALSE(Call(u"GetDescription", {"e:"}));
  EXPECT_THAT(connection.errors, ElementsAre("Свойство недоступно"));
  EXPECT_EQ(Param(0), "e:");
}

// The fallback covers two failures: no control at all, and a control whose own method fails.
// Neither reaches the host as an error. The second case runs with profile 3 and still gives 4007.
TEST_F(Description, InterfaceRevisionFallsBackTo4007) {
  drivers.Fail1C(true);
  EXPECT_TRUE(Call(u"GetInterfaceRevision", {}));
  EXPECT_EQ(Describe(ret), "i:4007");
  EXPECT_TRUE(connection.errors.empty());

  drivers.Fail1C(false);
  Start(lintara::FindBuildProfile(3));
  drivers.oneC->ScriptFailure("GetInterfaceRevision", static_cast<int32_t>(0x80004005), u"сбой");
  EXPECT_TRUE(Call(u"GetInterfaceRevision", {}));
  EXPECT_EQ(Describe(ret), "i:4007");
  EXPECT_TRUE(connection.errors.empty());
}

class Settings : public AddinTest {};

// Booleans become True and False with a capital, and fractions use a dot. A 16-bit integer is not
// converted: i2:7 arrives as an empty text, the same as an empty value. The call is made in each
// case, so the control sees the setting even then.
TEST_F(Settings, ValuesOfAnyHostTypeReachTheControlAsText) {
  struct Case {
    std::string value;
    std::u16string text;
  };
  const Case cases[] = {
      {"i:115200", u"115200"}, {"b:true", u"True"},  {"b:false", u"False"}, {"d:1.5", u"1.5"},
      {"s:COM3", u"COM3"},     {"i2:7", u""},        {"e:", u""},           {"d:-0.25", u"-0.25"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    drivers.oneC->ClearJournal();
    EXPECT_TRUE(Call(u"SetParameter", {"s:Port", c.value}));
    const auto calls = drivers.oneC->CallsOf("SetParameter");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].args[1], OleVariant::FromString(c.text));
  }
}

// A name counts as secret when it contains one of the words in English or Russian, in any case and
// at any position: AdminPASSWORD matches by its ending. Only the log is masked; the control needs
// the real value.
TEST_F(Settings, SecretsAreMaskedInTheLogButReachTheControl) {
  struct Case {
    std::u16string name;
    bool secret;
  };
  const Case cases[] = {
      {u"Password", true},        {u"AdminPASSWORD", true}, {u"ПарольАдминистратора", true},
      {u"LicenseKey", true},      {u"КЛЮЧ", true},          {u"Ключ активации", true},
      {u"BaudRate", false},       {u"Порт", false},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string name = velmor::ToUtf8(c.name);
    SCOPED_TRACE(name);
    EXPECT_EQ(lintara::IsSecretParameter(c.name), c.secret);
    // Numbering makes each value unique, v1-secret to v8-secret, so a line logged for one
    // parameter can't satisfy or spoil the check of another.
    const std::string value = "v" + std::to_string(++n) + "-secret";
    drivers.oneC->ClearJournal();
    EXPECT_TRUE(Call(u"SetParameter", {"s:" + name, "s:" + value}));
    EXPECT_EQ(drivers.oneC->CallsOf("SetParameter").at(0).args[1], OleVariant::FromString(velmor::FromUtf8(value)));
    const std::string shown = c.secret ? "***" : value;
    const std::string log = Log();
    // One call writes the value to the log in two places, and each of them has to mask it
    // separately.
    EXPECT_THAT(log, HasSubstr("[DEBUG] TDriver30 SetParameter: " + name + " = " + shown + "\r\n"));
    EXPECT_THAT(log, HasSubstr("[DEBUG] " + name + " " + shown + "\r\n"));
    if (c.secret) {
      EXPECT_THAT(log, Not(HasSubstr(value)));
    }
  }
}

// The same number is spelled out in the expected description text above, so a new version means
// changing both tests.
TEST(AddinVersion, IsTheShippedFourPartVersion) { EXPECT_EQ(lintara::AddinFileVersion(), u"6.19.0.21"); }

}  // namespace
}  // namespace addintest
