#pragma once
// Fields the windows of the cost-accounting tools share, and the codes typed into them.

#include "base/values/Validators.h"

#include "datamodel/layouts/DMandantBase.h"

#include <QtCore/QString>

#include <cstdint>

#include <functional>
#include <memory>

class QFormLayout;
class QHBoxLayout;
class QPushButton;
class QTableWidget;
class QKeyEvent;
class QLineEdit;
class TFormBase;
class QWidget;
class TMkDateEdit;
class TMkEdit;
class TMkSpeedEdit;
class TFormClass;
class TBaseBuchungsjahr;
class TBuchungsjahr;

namespace CostTools {

// A month edit (month and year only) added to a form layout with its label.
TMkDateEdit* MonatsFeld(QWidget* owner, QFormLayout* f, const char* name, const QString& label);
// A text edit of at most laenge characters added with its label.
TMkEdit* feld(QWidget* owner, QFormLayout* f, const char* name, const QString& label, int laenge);

// A code field whose look-up (F4, its button or the Down arrow) opens the record browse; the
// chosen record's code is put into it. Typed codes are taken as typed.
TMkSpeedEdit* codeEdit(TFormBase* form, const char* name, int laenge, TRecordClass cls, std::function<void(const QString&, int8_t&, TKeyBuffer&)> key,
                       std::function<QString(TRecord*)> code, std::function<TFormClass()> browse);
// Adds the field with its label as a row of the form layout.
void feldZeile(QFormLayout* f, const QString& label, TMkSpeedEdit* feld);
// The same added to a form layout with its label.
TMkSpeedEdit* codeFeldAnlegen(TFormBase* form, QFormLayout* f, const char* name, const QString& label, int laenge, TRecordClass cls,
                              std::function<void(const QString&, int8_t&, TKeyBuffer&)> key, std::function<QString(TRecord*)> code,
                              std::function<TFormClass()> browse);
// A code field over the records of R by their code, alone or added with its label.
template <class R>
TMkSpeedEdit* codeEditFuer(TFormBase* form, const char* name, int laenge, std::function<TFormClass()> browse)
{
    return codeEdit(
        form, name, laenge, R::StaticClass(), [](const QString& t, int8_t& k, TKeyBuffer& key) { R::MakeKeyCode(k, key, t); },
        [](TRecord* r) { return static_cast<R*>(r)->LCode().trimmed(); }, std::move(browse));
}
template <class R>
TMkSpeedEdit* codeFeld(TFormBase* form, QFormLayout* f, const char* name, const QString& label, int laenge, std::function<TFormClass()> browse)
{
    TMkSpeedEdit* e = codeEditFuer<R>(form, name, laenge, std::move(browse));
    feldZeile(f, label, e);
    return e;
}

// The name of the record with that code, empty when there is none; gefunden receives the code
// as stored.
template <class R>
QString nameVon(const QString& code, QString* gefunden = nullptr)
{
    if (code.isEmpty())
        return QString();
    R r;
    r.GetPB()->SetStatusFilter({4, 9});
    r.SetKeyCode(code);
    r.GetPB()->Curr();
    if (r.GetPB()->status() != 0 || r.LCode().trimmed().compare(code, Qt::CaseInsensitive) != 0)
        return QString();
    if (gefunden)
        *gefunden = r.LCode().trimmed();
    return r.LBezeichnung().trimmed();
}

// A read-only fiscal-year look-up: it shows the year as its two dates; F4 or its button opens the
// fiscal-year list at the year shown, offering only the years `erlaubt` lets through (all without
// it), and hands the year chosen on to `gewaehlt`. Typed text is not taken.
TMkSpeedEdit* BuchungsjahrFeld(TFormBase* form, const char* name, std::function<TBuchungsjahr*()> gezeigt,
                               std::function<bool(const TBaseBuchungsjahr&)> erlaubt, std::function<void(std::unique_ptr<TBuchungsjahr>)> gewaehlt);
void BuchungsjahrZeigen(TMkSpeedEdit* feld, TBuchungsjahr* bj);

// The two bounds of a range: leaving the lower one copies its new text into the upper one while
// that still shows what the lower one had when it was entered; leaving either then runs
// `beschreiben`.
void BereichVerbinden(QObject* owner, QLineEdit* von, QLineEdit* bis, std::function<void()> beschreiben);

// Runs f under the wait window, closed again on every path.
void UnterWarten(const std::function<void()>& f);

// A button added to a row of buttons.
QPushButton* knopf(QWidget* owner, QHBoxLayout* h, const char* name, const QString& text);
// The find edit above a list ordered by one number: the typed number (other text counts as 0)
// selects the first row whose number is at or after it, the last row when none is; Enter goes on
// into the list.
QLineEdit* suchFeld(QWidget* owner, QTableWidget* liste, std::function<qint64(int)> zeilenWert);
// The record id the current row of a list holds in its first cell (0: none).
int32_t zeilenID(const QTableWidget* t);

// The record a typed text names by one of its unique fields (0 for an empty text): `suchen` sets
// the key, `feldText` reads the field back; an unknown text is refused naming `was`.
template <class R, class Suchen, class FeldText>
int32_t idPerFeld(const QString& text, const QString& was, Suchen suchen, FeldText feldText)
{
    const QString c = text.trimmed();
    if (c.isEmpty())
        return 0;
    R r;
    r.GetPB()->SetStatusFilter({4, 9});
    suchen(r, c);
    r.GetPB()->Curr();
    if (r.GetPB()->status() != 0 || feldText(r).trimmed().compare(c, Qt::CaseInsensitive) != 0)
        throw EValidationViolation(was + QStringLiteral(" \"") + c + QStringLiteral("\" nicht gefunden!"));
    return r.fID;
}

// The record a typed code names (0 for an empty text); an unknown code is refused naming `was`.
template <class R>
int32_t idPerCode(const QString& text, const QString& was)
{
    return idPerFeld<R>(text, was, [](R& r, const QString& c) { r.SetKeyCode(c); }, [](R& r) { return r.LCode(); });
}

// Insert, Enter and Delete in a list window: new, open, delete (not while an edit has the focus).
// A refusal is shown by the window; the key is used up either way. Answers whether the key was one
// of them.
bool ListenTaste(TFormBase* form, QKeyEvent* key, const std::function<void()>& neu, const std::function<void()>& aendern,
                 const std::function<void()>& loeschen);

// The cost kinds a key or formula computes, by short code: F fixed, V variable, else both.
TKoarttyp2 koartTyp(const QString& t);
QString koartTypText(TKoarttyp2 t);

} // namespace CostTools
