// The fixed catalogue of the test program: 12 sections and their 69 pages in
// the order the main window lists them. A page without a factory is not built
// yet and does not join the running catalogue; every section is always listed.
#pragma once

#include "testprogram/untPages.h"

#include <span>

namespace velmor {

struct TCatalogueSection {
  int Number;                // 1 to 12
  const char16_t* Caption;   // the Russian source text
  bool IsResource;           // passed through GetRes (all but the last)
};

struct TCataloguePage {
  int Section;               // number of its section
  const char* ClassName;
  const char16_t* Caption;   // the page's own caption
  TPageFactory Factory;      // null while the page is not built
};

std::span<const TCatalogueSection> CatalogueSections();
std::span<const TCataloguePage> CataloguePages();

}  // namespace velmor
