#include "TestApplication.h"

#include <cstdlib>
#include <cstring>
#include <fstream>

TestApplication::TestApplication(QSize screen) {
  std::strcpy(name_, "painel_test");
  const auto config = folder_.path() / "screen.json";
  std::ofstream(config) << R"({"screens": [{"name": "primary", "x": 0, "y": 0, "width": )" << screen.width()
                        << R"(, "height": )" << screen.height()
                        << R"(, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";
  const std::string platform = "offscreen:configfile=" + config.string();
  ::setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
  application_ = std::make_unique<TApplication>(argc_, argv_);
}

TestApplication::~TestApplication() {
  application_.reset();
}
