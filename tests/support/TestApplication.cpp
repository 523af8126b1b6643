/*
 * Describes the wanted screens as JSON in a temporary folder and points QT_QPA_PLATFORM at that
 * file before the application is created, since Qt picks its platform at construction. Later
 * screen changes send the same JSON form straight to the running platform.
 */
#include "TestApplication.h"

#include <qpa/qplatformnativeinterface.h>

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace {

// The offscreen platform's configuration: a screen is known by its name, and the one whose name
// sorts first is the primary one.
QJsonObject Configuration(const std::vector<QRect>& screens) {
  QJsonArray list;
  for (std::size_t i = 0; i < screens.size(); ++i) {
    const QRect& screen = screens[i];
    // Names sort as text: screen10 comes before screen2, but screen0 stays first, so the first
    // rectangle is primary.
    list.append(QJsonObject{{"name", QStringLiteral("screen%1").arg(i)},
                            {"x", screen.x()},
                            {"y", screen.y()},
                            {"width", screen.width()},
                            {"height", screen.height()},
                            {"logicalDpi", 96},
                            {"logicalBaseDpi", 96},
                            {"dpr", 1}});
  }
  return QJsonObject{{"screens", list}};
}

}  // namespace

TestApplication::TestApplication(const std::vector<QRect>& screens) {
  std::strcpy(name_, "painel_test");
  const auto config = folder_.path() / "screen.json";
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // application starts.
  std::ofstream(config) << QJsonDocument(Configuration(screens)).toJson().toStdString();
  const std::string platform = "offscreen:configfile=" + config.string();
  ::setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
  application_ = std::make_unique<TApplication>(argc_, argv_);
}

void TestApplication::ChangeScreens(const std::vector<QRect>& screens) {
  QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
  using SetConfiguration = void (*)(QJsonObject, QPlatformNativeInterface*);
  // The lookup yields an untyped pointer, so the alias must match the plugin's function exactly.
  const auto set = reinterpret_cast<SetConfiguration>(native->nativeResourceForIntegration("setConfiguration"));
  set(Configuration(screens), native);
}

TestApplication::~TestApplication() {
  application_.reset();
}
