// lintara-host: loads an add-in as a 1C host does and drives it from the
// command line, for scripted checks.
//
//   lintara-host LIB names                 class names, one a line
//   lintara-host LIB methods               the methods of the first class
//   lintara-host LIB call NAME [ARG...]    calls one method of the first class
//   lintara-host LIB session FILE          runs the commands of FILE ("-": stdin)
//
// Arguments: s:text, i:123, d:1.5, b:true, e: (empty), n: (null), f:file (the
// text of a UTF-8 file, for XML with blanks; a relative name is taken beside
// the session file).
// Every run ends with the memory manager's account and "leaks: N"; the exit
// status is 0 only when the run was clean (no leak, no bad free, no call of
// a connection entry other than AddError).
#include <fstream>
#include <iostream>
#include <sstream>

#include "tests/addin1c/TestHost.h"

using namespace testhost;

namespace {

// Holds what one run shares: the loaded library, the host objects the component talks to, and the
// run's verdict. Members are destroyed in reverse order, so a component still present goes before
// the connection, memory manager and library it depends on.
struct Session {
  explicit Session(const std::string& path) : lib(path) {}

  Library lib;
  TrackingMemory memory;
  RecordingConnection connection;
  // Taken by each Params that Call builds, so a change affects later calls only.
  Ownership ownership = Ownership::RecordOwns;
  std::unique_ptr<Component> component;
  // Index of the first error not yet printed. The connection keeps its whole list, and this mark
  // makes each entry appear once.
  size_t errorsShown = 0;
  // Nothing sets this back to false: one failed command makes the exit status 1 even when the
  // memory account is clean.
  bool failed = false;
  std::string sessionDir;  // where f: files of a session are looked for

  // Class names are joined by '|', so "A|B" gives "A". Without a bar, find returns npos and substr
  // takes the whole text.
  std::u16string FirstClass() const {
    const std::u16string names = lib.ClassNames();
    return names.substr(0, names.find(u'|'));
  }

  // The new component is built before the assignment destroys the previous one. After a failure
  // there is no component at all, not even the previous one.
  bool Create(std::u16string name) {
    component = std::make_unique<Component>(lib, name);
    if (!component->Created()) {
      component.reset();
      std::cout << "create: failed " << Utf8(name) << "\n";
      return false;
    }
    std::cout << "create: " << Utf8(name) << "\n";
    return true;
  }

  // Creates the first class and connects it, when nothing is created yet.
  bool Ready() {
    // A component made by the create command is used as it stands, so a script can call methods
    // before init or memory has run.
    if (component) return true;
    if (!Create(FirstClass())) return false;
    component->Init(&connection);
    component->SetMemManager(&memory);
    return true;
  }

  // Prints errors added since the last call and moves the mark past them.
  void ShowErrors() {
    for (; errorsShown < connection.errors.size(); ++errorsShown) {
      const ErrorReport& e = connection.errors[errorsShown];
      std::cout << "error: " << e.wcode << " " << Utf8(e.source) << ": " << Utf8(e.descr)
                << " (" << e.scode << ")\n";
    }
  }

  // Alias 0 and alias 1 select the two names of a method. GetMethodName returns each text to the
  // memory manager, so listing should leave no live blocks.
  void Methods() {
    if (!Ready()) return;
    const long n = component->GetNMethods();
    for (long i = 0; i < n; ++i) {
      std::cout << i << ": " << Utf8(component->GetMethodName(memory, i, 0)) << " / "
                << Utf8(component->GetMethodName(memory, i, 1))
                << " params=" << component->GetNParams(i)
                << (component->HasRetVal(i) ? " function" : " procedure") << "\n";
    }
  }

  // Looks the method up by name, builds the parameter records, calls, prints the outcome and then
  // frees the records. A result of false from the method is printed but does not set failed; an
  // unknown name or a bad argument does.
  void Call(const std::string& name, const std::vector<std::string>& args, bool asProc) {
    if (!Ready()) return;
    const long n = component->FindMethod(Utf16(name).c_str());
    if (n < 0) {
      std::cout << "call: no method " << name << "\n";
      failed = true;
      return;
    }
    Params params(memory, ownership);
    for (const std::string& a : args) {
      // Handled here and not in ParseArgument because resolving the path needs the session
      // directory.
      if (a.rfind("f:", 0) == 0) {
        std::string path = a.substr(2);
        // With sessionDir "t/s", "f:a.xml" reads "t/s/a.xml". For a single call or a session from
        // stdin the directory is empty, so the name is relative to the working directory.
        if (!path.empty() && path[0] != '/' && !sessionDir.empty()) path = sessionDir + "/" + path;
        std::ifstream file(path, std::ios::binary);
        if (!file) {
          std::cout << "call: cannot read " << path << "\n";
          failed = true;
          return;
        }
        std::ostringstream text;
        text << file.rdbuf();
        params.AddText(Utf16(text.str()));
        continue;
      }
      if (!ParseArgument(a, params)) {
        std::cout << "call: bad argument " << a << "\n";
        failed = true;
        return;
      }
    }
    // Stays out of a procedure call. For a function it is printed even if the call returned false,
    // which shows what a failing call left in it.
    Variant ret;
    const bool ok = asProc ? component->CallAsProc(n, params.data(), params.size())
                           : component->CallAsFunc(n, &ret, params.data(), params.size());
    std::cout << "result: " << (ok ? "true" : "false") << "\n";
    if (!asProc) std::cout << "return: " << Describe(ret) << "\n";
    // Printed after the call, so values the component wrote into its parameters are visible.
    for (long i = 0; i < params.size(); ++i)
      std::cout << "param " << i << ": " << Describe(params[static_cast<size_t>(i)]) << "\n";
    ShowErrors();
    // Freeing comes after the printing because Describe reads texts straight from these blocks.
    FreeRecord(memory, ret);
    params.Release();
  }

  // One command of a session; false ends the session.
  bool Command(const std::string& line) {
    // Words are split at blanks, so an inline argument cannot contain one.
    std::istringstream in(line);
    std::string cmd;
    // Blank lines and lines whose first word starts with '#' are skipped.
    if (!(in >> cmd) || cmd[0] == '#') return true;
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    const std::string arg = words.empty() ? std::string() : words[0];
    // Unlike Ready, this creates nothing. Without a component it marks the run as failed, but the
    // session goes on to its next line.
    auto need = [&]() {
      if (component) return true;
      std::cout << cmd << ": no object\n";
      failed = true;
      return false;
    };
    if (cmd == "create") {
      if (!Create(arg.empty() ? FirstClass() : Utf16(arg))) failed = true;
    } else if (cmd == "init") {
      if (need()) std::cout << "init: " << component->Init(&connection) << "\n";
    } else if (cmd == "memory") {
      if (need()) std::cout << "memory: " << component->SetMemManager(&memory) << "\n";
    } else if (cmd == "info") {
      if (need()) std::cout << "info: " << component->GetInfo() << "\n";
    } else if (cmd == "locale") {
      if (need()) component->SetLocale(Utf16(arg).c_str());
    } else if (cmd == "language") {
      if (need()) component->SetUserInterfaceLanguageCode(Utf16(arg).c_str());
    } else if (cmd == "extension") {
      if (need()) {
        std::u16string name;
        const bool ok = component->RegisterExtensionAs(memory, name);
        std::cout << "extension: " << (ok ? Utf8(name) : std::string("failed")) << "\n";
      }
    } else if (cmd == "nmethods") {
      if (need()) std::cout << "nmethods: " << component->GetNMethods() << "\n";
    } else if (cmd == "nprops") {
      if (need()) std::cout << "nprops: " << component->GetNProps() << "\n";
    } else if (cmd == "methods") {
      Methods();
    } else if (cmd == "find") {
      if (need()) std::cout << "find: " << component->FindMethod(Utf16(arg).c_str()) << "\n";
    } else if (cmd == "call" || cmd == "proc") {
      // A missing method name ends the session. With a name, Call goes through Ready, so a script
      // may start with this command and get the first class connected.
      if (arg.empty()) return Bad(line);
      Call(arg, std::vector<std::string>(words.begin() + 1, words.end()), cmd == "proc");
    } else if (cmd == "failalloc") {
      // atoi turns a missing or non-numeric count into 0.
      memory.FailNext(std::atoi(arg.c_str()));
    } else if (cmd == "ownership") {
      if (arg == "record") ownership = Ownership::RecordOwns;
      else if (arg == "host") ownership = Ownership::HostKeepsOriginals;
      else return Bad(line);
    } else if (cmd == "done") {
      if (need()) component->Done();
    } else if (cmd == "destroy") {
      if (need()) {
        // Destroy is called explicitly so that its result can be printed; the reset then drops the
        // wrapper, and later commands report no object.
        std::cout << "destroy: " << component->Destroy() << "\n";
        component.reset();
      }
    } else {
      return Bad(line);
    }
    ShowErrors();
    return true;
  }

  // Returns false so that a caller can report the line and end the session in one statement.
  bool Bad(const std::string& line) {
    std::cout << "bad command: " << line << "\n";
    failed = true;
    return false;
  }

  // The component goes first, because blocks it frees while being destroyed must not count as
  // leaks. CheckCanaries then covers the blocks still live; freed ones were checked when they were
  // freed.
  int Finish() {
    component.reset();
    memory.CheckCanaries();
    std::cout << "allocations: " << memory.allocations << "\n"
              << "foreign frees: " << memory.foreignFrees << "\n"
              << "double frees: " << memory.doubleFrees << "\n"
              << "broken canaries: " << memory.brokenCanaries << "\n"
              << "unexpected calls: " << connection.unexpected.size() << "\n"
              << "leaks: " << memory.Live() << "\n";
    const bool clean = memory.Live() == 0 && memory.foreignFrees == 0 &&
                       memory.doubleFrees == 0 && memory.brokenCanaries == 0 &&
                       connection.unexpected.empty();
    return clean && !failed ? 0 : 1;
  }
};

// Status 2 means the run could not be carried out, as opposed to 1 for a run that finished but was
// not clean.
int Usage() {
  std::cerr << "usage: lintara-host LIB names|methods|call NAME [ARG...]|session FILE\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  const std::string what = argv[2];
  try {
    Session s(argv[1]);
    if (what == "names") {
      const std::u16string names = s.lib.ClassNames();
      size_t from = 0;
      // For "A|B" the first pass prints "A" and moves to 2; the second finds no bar, prints "B"
      // and stops. An empty list prints one empty line.
      while (from <= names.size()) {
        const size_t bar = names.find(u'|', from);
        std::cout << Utf8(names.substr(from, bar - from)) << "\n";
        if (bar == std::u16string::npos) break;
        from = bar + 1;
      }
    } else if (what == "methods") {
      s.Methods();
    } else if (what == "call" && argc >= 4) {
      s.Call(argv[3], std::vector<std::string>(argv + 4, argv + argc), false);
    } else if (what == "session" && argc == 4) {
      std::ifstream file;
      std::istream* in = &std::cin;
      if (std::string(argv[3]) != "-") {
        file.open(argv[3]);
        if (!file) {
          std::cerr << "cannot read " << argv[3] << "\n";
          return 2;
        }
        in = &file;
        const std::string name = argv[3];
        const size_t slash = name.rfind('/');
        // "t/s/run.txt" gives "t/s"; a name without a slash leaves the directory empty.
        if (slash != std::string::npos) s.sessionDir = name.substr(0, slash);
      }
      // A command that returns false stops the reading, but Finish still prints the account.
      for (std::string line; std::getline(*in, line);)
        if (!s.Command(line)) break;
    } else {
      return Usage();
    }
    return s.Finish();
  } catch (const std::exception& e) {
    std::cerr << "lintara-host: " << e.what() << "\n";
    return 2;
  }
}
