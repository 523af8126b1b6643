#include "prjTarvola.h"

#include <QScreen>

#include "AnsiText.h"
#include "Application.h"
#include "CellGrid.h"
#include "CueSettings.h"
#include "HealthSettings.h"
#include "LookSettings.h"
#include "MoreOrders.h"
#include "NewOrderCue.h"
#include "OrderQuery.h"
#include "PanelHealth.h"
#include "RushSettings.h"
#include "ScreenPower.h"
#include "ScreenshotServer.h"
#include "ShopHours.h"
#include "SitePicture.h"
#include "SitePictureDecoder.h"
#include "SiteSettings.h"
#include "UpdateAtClosing.h"
#include "dmDados.h"

TfrmSenha* frmSenha = nullptr;

namespace {

// The form's design: its size and colour, and each component's rectangle, anchors, font and text.
constexpr QSize DesignClientSize(1014, 700);
const QColor FormColor(0xFF, 0x66, 0x66);
const QColor White(0xFF, 0xFF, 0xFF);

QFont DesignFont(const char* family, int characterHeight) {
  QFont font(QString::fromLatin1(family));
  font.setPixelSize(characterHeight);
  font.setBold(true);
  return font;
}

QFont HeadingFont() {
  return DesignFont("Arial", 48);
}
QFont NumberFont() {
  return DesignFont("Arial Black", 120);
}

const char* const Heading = "PEDIDO";
const char* const NoOrder = "----";

QImage Background() {
  return QImage(QStringLiteral(":/painel/background.jpg"));
}

}  // namespace

TfrmSenha::TfrmSenha()
    : TForm(DesignClientSize, FormColor),
      Image1(*this, QRect(-13, -43, 1024, 768), akLeft | akTop | akRight | akBottom, Background()),
      Shape1(*this, QRect(606, 12, 5, 672), akTop | akBottom, White),
      Shape2(*this, QRect(208, 344, 803, 5), 0, White),
      Label1(*this, QRect(232, 11, 379, 56), akLeft | akTop, HeadingFont(), White, Heading),
      Label2(*this, QRect(635, 11, 379, 56), akLeft | akTop, HeadingFont(), White, Heading),
      Label3(*this, QRect(232, 394, 379, 56), akLeft | akTop, HeadingFont(), White, Heading),
      Label4(*this, QRect(635, 394, 379, 56), akLeft | akTop, HeadingFont(), White, Heading),
      Label7(*this, QRect(216, 483, 400, 169), akLeft | akTop, NumberFont(), White, NoOrder),
      Label8(*this, QRect(624, 483, 400, 169), akLeft | akTop, NumberFont(), White, NoOrder),
      Label5(*this, QRect(217, 120, 400, 169), akLeft | akTop, NumberFont(), White, NoOrder),
      Label6(*this, QRect(624, 120, 400, 169), akLeft | akTop, NumberFont(), White, NoOrder),
      log_(LinkLog()) {
  setWindowTitle(FromAnsi(Application->Title()));
  setWindowIcon(QIcon(QStringLiteral(":/painel/painel.png")));
  // Nobody uses a mouse on the panel; the pointer would only sit in the picture.
  setCursor(Qt::BlankCursor);

  Timer2.SetInterval(3500);
  Timer2.SetOnTimer([this](TTimer* sender) { Timer2Timer(sender); });
  TakeAnchorRules();

  // What the site chooses beyond the design, each room reading its own keys, in this order: the
  // turn and the fit first, as every later step lays out within them; the grid, which makes the
  // cells that the colour, the cue and the refresh take; the colour and the picture, decoded for
  // the grid's shape; the cue; the following of the screen; the health file, which hears of every
  // change from here on; the hours last, as they may close the panel at once.
  const SiteSettings settings(SettingsPath());
  const LookSettings look = ReadLookSettings(settings);
  TakeShape(look);
  TakeRushSettings(ReadRushSettings(settings, look.Layout == PanelLayout::Fit), look.Picture);
  const QColor color = TakeLook(look);
  TakeCue(ReadCueSettings(settings), color);
  SetOnScreenChange([this, picture = look.Picture](QScreen* screen) { FollowScreen(screen, picture); });
  TakeHealth(ReadHealthSettings(settings), look);
  TakeHours(settings);
}

TfrmSenha::~TfrmSenha() {
  Application->SetOnAbruptEnd(nullptr);
  // The log outlives the form: the data module is released after it.
  log_.SetOnStateChange(nullptr);
}

OperatorLog& TfrmSenha::LinkLog() {
  if (Dados) return Dados->Watch.Log();
  const auto nowhere = [](const std::string&) {};
  quietLog_ = std::make_unique<OperatorLog>(OperatorLog::Output{nowhere, nowhere, OperatorLog::Clock::now});
  return *quietLog_;
}

void TfrmSenha::TakeShape(const LookSettings& look) {
  if (look.RotateDegrees) Turn(look.RotateDegrees / 90);
  if (look.Layout == PanelLayout::Fit) FitToScreen();
}

void TfrmSenha::FitToScreen() {
  // Laid out as if the screen were the picture's size, then scaled to the real one. A number too
  // long for its cell shrinks until it fits whole, where the described layout cuts it.
  FitComposition(Image1.BoundsRect().size());
  for (TLabel* cell : {&Label5, &Label6, &Label7, &Label8}) cell->SetShrinkToFit(true);
}

void TfrmSenha::TakeRushSettings(const RushSettings& rush, const std::string& sitePicture) {
  if (rush.More)
    MoreOrders = std::make_unique<TLabel>(*this, MoreOrdersPlace, akLeft | akTop, HeadingFont(), White, "");
  if (rush.Cells > 4) {
    Grid = std::make_unique<CellGrid>(*this,
                                      CellGrid::Panel{&Image1,
                                                      {&Shape1, &Shape2},
                                                      {&Label1, &Label2, &Label3, &Label4},
                                                      {&Label5, &Label6, &Label7, &Label8},
                                                      MoreOrders.get()},
                                      rush.Cells, CellGrid::Look{HeadingFont(), NumberFont(), White, Heading, NoOrder});
    LayOutGrid(sitePicture.empty() ? GridPicture::BuiltIn : GridPicture::Site);
  }
  // The data module reads as many rows as the panel shows and counts.
  if (Dados) Dados->ReadRows(RowsRead());
  if (rush.More) log_.ShowsAtMost(rush.Cells, MostCountedBeyondCells);
}

QColor TfrmSenha::TakeLook(const LookSettings& look) {
  const QColor color = look.Color ? QColor::fromRgb(*look.Color) : FormColor;
  SetColor(color);
  if (!look.Picture.empty()) TakeSitePicture(look.Picture);
  return color;
}

void TfrmSenha::TakeCue(const NewOrderCue::Settings& cue, QColor formColor) {
  if (cue.On()) Cue = std::make_unique<NewOrderCue>(NumberCells(), NoOrder, formColor, cue);
}

void TfrmSenha::TakeHealth(const HealthSettings& health, const LookSettings& look) {
  if (!health.ScreenshotSocket.empty())
    Screenshots = std::make_unique<ScreenshotServer>(health.ScreenshotSocket, [this] { return Snapshot(); });
  if (health.File.empty()) return;
  Health = std::make_unique<PanelHealth>(
      health.File,
      RunningPanel(look.Layout == PanelLayout::Fit ? "fit" : "design", static_cast<int>(NumberCells().size())),
      PanelHealth::Panel{[this] { return CurrentFrame(); }}, log_.State());
  log_.SetOnStateChange([health = Health.get()](const PanelState& state) { health->StateChanged(state); });
}

void TfrmSenha::TakeHours(const SiteSettings& settings) {
  // Before the hours, which may close the panel at once: the panel starts open. Without hours
  // there is no closing to wait for.
  UpdateWaits = UpdateAtClosingUnderTheService(
      {[this] { return log_.State().ordersShown == 0; }, [] { Application->Terminate(); }});
  Hours = ReadShopHours(settings, {[this](const std::string& opensAt, std::optional<std::time_t> opensAtTime) {
                                     ShopClosed(opensAt, opensAtTime);
                                   },
                                   [this] { ShopOpened(); }, [] { Application->TimerTicked(); }});
  if (!Hours) UpdateWaits.reset();
  // A panel that dies with its screen's connection says it no longer shows, and leaves no mark.
  if (Health || UpdateWaits)
    Application->SetOnAbruptEnd([this] {
      if (Health) Health->LastWord();
      UpdateWaits.reset();
    });
}

void TfrmSenha::LayOutGrid(GridPicture picture) {
  const QSize composition = Grid->LayOut(ScreenSize());
  // The site's picture is decoded again for the new shape; until then it is stretched to it.
  if (picture == GridPicture::BuiltIn) {
    const QImage background = Background();
    Image1.SetPicture(background.copy(CutToShape(background.size(), composition)));
  }
}

std::vector<TLabel*> TfrmSenha::NumberCells() {
  if (Grid) return Grid->Numbers();
  return {&Label5, &Label6, &Label7, &Label8};
}

int TfrmSenha::RowsRead() {
  return ::RowsRead(static_cast<int>(NumberCells().size()), MoreOrders != nullptr);
}

void TfrmSenha::TakeSitePicture(const std::string& path) {
  // Decoded at the size it is drawn: the screen's own resolution in the fit layout.
  const QRect box = Image1.BoundsRect();
  const QSize drawn = DrawnSize(box);
  if (!SitePictureDecode)
    SitePictureDecode =
        std::make_unique<SitePictureDecoder>([this](QImage picture) { Image1.SetPicture(std::move(picture)); });
  SitePictureDecode->Start(path, box.size(), drawn);
}

void TfrmSenha::FollowScreen(QScreen* screen, const std::string& sitePicture) {
  if (!screen) {
    log_.ScreenGone();
    return;
  }
  FormCreate(this);
  if (Grid) LayOutGrid(sitePicture.empty() ? GridPicture::BuiltIn : GridPicture::Site);
  // The fitted picture is decoded at the size the screen draws it.
  if (Fitted() && !sitePicture.empty()) TakeSitePicture(sitePicture);
  log_.ScreenFilled(screen->size().width(), screen->size().height());
}

void TfrmSenha::ShopClosed(const std::string& opensAt, std::optional<std::time_t> opensAtTime) {
  Timer2.SetEnabled(false);
  SetDark(true);
  const ScreenPowerReport power = PowerScreenDown();
  std::optional<OperatorLog::Clock::time_point> opens;
  if (opensAtTime) opens = OperatorLog::Clock::from_time_t(*opensAtTime);
  log_.Closed(opensAt, power.done, power.failed, opens);
  if (UpdateWaits && UpdateWaits->Closed()) Application->Terminate();
}

void TfrmSenha::ShopOpened() {
  if (UpdateWaits) UpdateWaits->Opened();
  const ScreenPowerReport power = PowerScreenUp();
  SetDark(false);
  log_.Opened(power.done, power.failed);
  // A night is often longer than the server keeps an idle connection: the first refresh finds one
  // that works instead of failing on the night's.
  Dados->Conexao.CloseIfGone();
  Timer2.SetEnabled(true);
  Timer2.TickNow();
}

void TfrmSenha::FormKeyPress(TForm* /*Sender*/, char& Key) {
  if (Key == 27) Close();
}

void TfrmSenha::FormClose(TForm* /*Sender*/, TCloseAction& Action) {
  Action = caFree;
  frmSenha = nullptr;
}

void TfrmSenha::Timer2Timer(TTimer* /*Sender*/) {
  TZQuery& query = Dados->qManut;
  query.Open();
  query.Refresh();
  const int n = query.RecordCount();
  if (n < 0 || n > RowsRead()) return;

  const std::vector<TLabel*> cells = NumberCells();
  if (n >= 2) query.First();
  for (int row = 0; row < int(cells.size()); ++row) {
    if (row >= n) {
      cells[row]->SetCaption(NoOrder);
      continue;
    }
    if (row > 0) query.Next();
    cells[row]->SetCaption(Dados->qManutPEDIDO.AsString());
  }
  if (MoreOrders) MoreOrders->SetCaption(MoreOrdersText(n - int(cells.size()), MostCountedBeyondCells));
  if (Cue) Cue->Refreshed();
  if (n > 0) Application->ProcessMessages();
}

void TfrmSenha::FormCreate(TForm* /*Sender*/) {
  const QSize screen = LayoutScreenSize();
  SetHeight(screen.height());
  SetWidth(screen.width());
  Image1.SetLeft((screen.width() - Image1.Width()) / 2);
  Image1.SetTop((screen.height() - Image1.Height()) / 2);
}
