#include "TestApplication.h"

#include <cstdlib>
#include <cstring>
#include <fstream>

TestApplication::TestApplication(const std::vector<QRect>& screens) {
  std::strcpy(name_, "painel_test");
  const auto config = folder_.path() / "screen.json";
  std::ofstream json(config);
  json << R"({"screens": [)";
  for (std::size_t i = 0; i < screens.size(); ++i) {
    const QRect& screen = screens[i];
    // The platform makes the screen whose name sorts first the primary one.
    json << (i ? ", " : "") << R"({"name": "screen)" << i << R"(", "x": )" << screen.x() << R"(, "y": )" << screen.y()
         << R"(, "width": )" << screen.width() << R"(, "height": )" << screen.height()
         << R"(, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1})";
  }
  json << "]}";
  json.close();
  const std::string platform = "offscreen:configfile=" + config.string();
  ::setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
  application_ = std::make_unique<TApplication>(argc_, argv_);
}

TestApplication::~TestApplication() {
  application_.reset();
}
