// The title panel, drawn afresh at every reset: the title word with a drop
// shadow, the launch key, the prompt and our credit line, on black.
#include "game/form1.h"

namespace zk {

namespace {
constexpr std::string_view kTitleWord = "ゾルカミナン";
constexpr std::string_view kLaunchKey = "｢↓｣･･･SHOT";
constexpr std::string_view kPrompt = "push any key to start";
constexpr std::string_view kCredit = "© 2026 ゾルカミナン製作チーム";
}  // namespace

void Form1::drawTitle() {
    TitlePanel& title = ui_.title();
    title.Height(360);
    title.Width(510);
    // One pixel above and left of the client area, and larger than it, so
    // the panel covers the whole playfield.
    title.Move(-1, -1);
    title.BackColor({0, 0, 0});  // also wipes the previous drawing
    title.FontSize(40);
    title.AutoRedraw(true);
    title.FontBold(true);
    title.FontItalic(true);
    // The dark copy 3 pixels right and down shows only as a shadow along the
    // lower right edges of the bright copy drawn over it.
    title.CurrentX(8);
    title.CurrentY(33);
    title.ForeColor({192, 64, 0});
    title.Print(kTitleWord);
    title.CurrentX(5);
    title.CurrentY(30);
    title.ForeColor({255, 128, 0});
    title.Print(kTitleWord);
    title.FontBold(false);
    title.FontItalic(false);
    title.ForeColor({255, 255, 255});
    title.CurrentX(100);
    title.CurrentY(150);
    title.FontSize(15);
    title.Print(kLaunchKey);
    title.CurrentX(70);
    title.CurrentY(200);
    title.FontSize(15);
    title.Print(kPrompt);
    title.CurrentX(10);
    title.CurrentY(250);
    title.FontSize(14);
    title.Print(kCredit);
}

}  // namespace zk
