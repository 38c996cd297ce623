#pragma once
// The fixed-asset windows: the main menu's commands that open them.

#include "base/forms/WaitProxy.h"

#include <QtCore/QString>

#include <cstdint>
#include <initializer_list>

class QBoxLayout;
class QCheckBox;
class QPushButton;
class QWidget;
class TBetragEingabeComp;
class TFormBaseDetail;

namespace AfaFenster {
void Installieren();
void Entfernen();
// What a command of a later part answers (the program's wording).
inline QString NichtVerfuegbar(const QString& was) { return was + QStringLiteral(" ist in dieser Version noch nicht verfügbar."); }
// The asset window for a movement of a posted voucher: a new asset made from it, or (`aendern`)
// the asset it bought, asked whether its acquisition value follows the payment.
void AnlagegutZuBewegung(int32_t kbID, bool aendern);
// The main menu's depreciation posting: the open window to the front; else the missing
// settings named and asked for, the cost split checked, and the posting window opened.
void AbschreibungenVerbuchen();
// The register holds at least one asset.
bool AnlagenVorhanden();
// The wait window with its text while a scope runs; the text leads what the work inside shows
// and goes with the scope (it would otherwise lead every later wait window of the program).
struct TWarten {
    explicit TWarten(const QString& text)
    {
        WaitStart();
        WaitSetStaticText(text);
    }
    ~TWarten()
    {
        WaitSetStaticText(QString());
        WaitStop();
    }
};
// The G/L account of a typed number; 0 for an empty edit, an error naming an unknown number.
int32_t SachkontoZuNummer(const QString& nr);
// The button row of a dialog: OK (default) and "Abbrechen", Esc cancelling, then `weitere`.
void OkAbbrechen(TFormBaseDetail* f, QBoxLayout* layout, const QString& okText, QPushButton*& ok, QPushButton*& abbrechen,
                 std::initializer_list<QPushButton*> weitere = {});
// The box that shows the amounts in the client's second currency: offered only when that is a
// currency of its own (not the book currency, not a euro-linked one), captioned with its name.
void AlternativWaehrungAnbieten(QCheckBox* cb);
// An amount entry of the client's currencies on a holder the form layout places; the rate edit
// `kurs` (hidden) stands for the entry's own. Without `zweiteZeile` only the book line shows and
// the second part follows it at the currency's rate.
TBetragEingabeComp* BetragFeld(QWidget* parent, const char* name, QWidget* kurs, bool vorzeichen, bool zweiteZeile);
// The holder of an amount entry sized for one or both lines.
void HalterGroesse(TBetragEingabeComp* be, bool zweiteZeile);
// The client keeps a second currency apart from its book currency.
bool ZweiWaehrungen();
} // namespace AfaFenster
