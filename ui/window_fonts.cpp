/*
 * Builds the three fonts for one dpi and hands each control the font of its kind. Each make
 * replaces the handles, so the controls must be given their fonts again afterwards.
 */
#include "ui/window_fonts.h"

#include "ui/dpi.h"

namespace sw {

void WindowFonts::make(UINT dpi) {
  LOGFONTA gui{};
  GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof gui, &gui);
  gui.lfHeight = scaled(gui.lfHeight, dpi);
  gui_.reset(CreateFontIndirectA(&gui));
  LOGFONTA report{};
  // A negative lfHeight asks GDI for the character height, not the cell height.
  report.lfHeight = -scaled(kReportFontHeight, dpi);
  report.lfWeight = FW_NORMAL;
  report.lfCharSet = DEFAULT_CHARSET;
  report_.reset(CreateFontIndirectA(&report));
  report.lfUnderline = TRUE;
  smallButton_.reset(CreateFontIndirectA(&report));
}

HFONT WindowFonts::fontOf(ControlKind kind) const {
  switch (kind) {
    case ControlKind::kEdit:
      return report_.get();
    case ControlKind::kSmallButton:
      return smallButton_.get();
    default:
      return gui_.get();
  }
}

}  // namespace sw
