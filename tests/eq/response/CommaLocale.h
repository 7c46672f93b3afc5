#pragma once
// Switches the C library to a locale whose decimal separator is a comma for the scope (compiling
// one into a scratch folder when the machine has none installed), and back to "C" afterwards.
#include <clocale>
#include <cstdlib>
#include <string>

#include <unistd.h>

namespace kova::eq::testing {

class ScopedCommaLocale {
public:
  ScopedCommaLocale() {
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"})
      if (std::setlocale(LC_ALL, name)) break;
    if (!Active()) {
      char tmpl[] = "/tmp/kova-locale-XXXXXX";
      if (::mkdtemp(tmpl)) {
        scratch_ = tmpl;
        const std::string cmd = "localedef -i de_DE -f UTF-8 " + scratch_ + "/de_DE.UTF-8 >/dev/null 2>&1";
        if (std::system(cmd.c_str()) == 0) {
          ::setenv("LOCPATH", scratch_.c_str(), 1);
          std::setlocale(LC_ALL, "de_DE.UTF-8");
        }
      }
    }
  }
  ~ScopedCommaLocale() {
    std::setlocale(LC_ALL, "C");
    ::unsetenv("LOCPATH");
    if (!scratch_.empty()) std::system(("rm -rf " + scratch_).c_str());
  }
  ScopedCommaLocale(const ScopedCommaLocale&) = delete;
  ScopedCommaLocale& operator=(const ScopedCommaLocale&) = delete;
  // True while the decimal separator is a comma.
  static bool Active() { return std::string(std::localeconv()->decimal_point) == ","; }

private:
  std::string scratch_;
};

}  // namespace kova::eq::testing
