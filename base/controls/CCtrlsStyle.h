#pragma once
// What the control unit shares process-wide: the style colours (asked of group 1 of the image
// store, with the built-in default when no style is registered), the unit's pictures, the
// references to the main program's actions and the spell-checker hook of the rich-text controls.

#include "base/controls/DynImageStore.h"

#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtGui/QAction>
#include <QtGui/QPixmap>

#include <memory>

TColor clVeltaraRot();
TColor clVeltaraBlauDunkel();
TColor clVeltaraBlauHell();
TColor clVeltaraZeileHell();
TColor clVeltaraZeileDunkel();
TColor clVeltaraFensterHintergrund();
TColor clVeltaraProgressbarBackground();
TColor clVeltaraProgressbarBorder();
TColor clVeltaraGruen();
TColor clVeltaraBlau();
TColor clVeltaraPink();
TColor clVeltaraRot2();
TColor clVeltaraGelb();
TColor clVeltaraSuchen();
TColor clVeltaraSuchenFocused();
TColor clSecEnabled();
TColor clSecDisabled();
TColor clSecHidden();

// Resource numbers of the selection-button pictures.
extern int bmTSpeedEdit1ID; // arrow
extern int bmTSpeedEdit2ID; // ellipsis

// A picture of the library's bitmap resources by number (17-19 restriction overlays, 22 insert
// mark, 23 arrow, 24 ellipsis, 27-32 menu-tree pictures); a null pixmap for other numbers.
QPixmap CCtrlsResourceBitmap(int resourceId);

// The unit's pictures, loaded once per process on first use and freed with the application.
// Nil before loading; the plus and minus pictures only after InitVeltaraStyleImages.
extern QPixmap* bmpVeltaraStyleTreeMenue;
extern QPixmap* bmpVeltaraStyleTreeSternBlau;
extern QPixmap* bmpVeltaraStyleTreeSternRot;
extern QPixmap* bmpVeltaraSeparator;
extern QPixmap* bmpVeltaraStyleTreePlus;
extern QPixmap* bmpVeltaraStyleTreeMinus;
void CCtrlsInitialize();
void InitVeltaraStyleImages();
// The overlay of a restriction of the rights assignment mode (0 none, 1 disabled, 2 hidden).
QPixmap* CCtrlsRestrictionOverlay(int restriction);

// Actions of the main program; nil until it sets them.
extern QPointer<QAction> CalculatorAction;
extern QPointer<QAction> PrintAction;
extern QPointer<QAction> SC_MinimizeAction;
extern QPointer<QAction> SC_RestoreAction;
extern QPointer<QAction> SC_CloseAction;

// The spell checker that the main program hands to the rich-text controls.
class ISpellchecker {
public:
    virtual ~ISpellchecker() = default;
    virtual bool IsReady() = 0;
    // True when the word is spelt correctly.
    virtual bool CheckWord(const QString& word) = 0;
    virtual void IgnoreWord(const QString& word) = 0;
    virtual void AddWord(const QString& word) = 0;
    virtual void GetSuggestions(const QString& word, QStringList& suggestions) = 0;
};

class TSpellchecker {
public:
    static std::shared_ptr<ISpellchecker> GetIt() { return FSpellchecker; }
    // Nil clears the process-wide checker.
    static void SetIt(std::shared_ptr<ISpellchecker> value) { FSpellchecker = std::move(value); }

private:
    static inline std::shared_ptr<ISpellchecker> FSpellchecker;
};
