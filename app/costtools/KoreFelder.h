#pragma once
// Fields the windows of the cost-accounting tools share, and the codes typed into them.

#include "base/values/Validators.h"

#include "datamodel/layouts/DMandantBase.h"

#include <QtCore/QString>

#include <cstdint>

#include <functional>

class QFormLayout;
class QHBoxLayout;
class QPushButton;
class QTableWidget;
class QKeyEvent;
class TFormBase;
class QWidget;
class TMkDateEdit;
class TMkEdit;
class TMkSpeedEdit;
class TFormClass;

namespace CostTools {

// A month edit (month and year only) added to a form layout with its label.
TMkDateEdit* MonatsFeld(QWidget* owner, QFormLayout* f, const char* name, const QString& label);
// A text edit of at most laenge characters added with its label.
TMkEdit* feld(QWidget* owner, QFormLayout* f, const char* name, const QString& label, int laenge);

// A code field whose look-up (F4, its button or the Down arrow) opens the record browse; the
// chosen record's code is put into it. Typed codes are taken as typed.
TMkSpeedEdit* codeFeldAnlegen(TFormBase* form, QFormLayout* f, const char* name, const QString& label, int laenge, TRecordClass cls,
                              std::function<void(const QString&, int8_t&, TKeyBuffer&)> key, std::function<QString(TRecord*)> code,
                              std::function<TFormClass()> browse);
template <class R>
TMkSpeedEdit* codeFeld(TFormBase* form, QFormLayout* f, const char* name, const QString& label, int laenge, std::function<TFormClass()> browse)
{
    return codeFeldAnlegen(
        form, f, name, label, laenge, R::StaticClass(), [](const QString& t, int8_t& k, TKeyBuffer& key) { R::MakeKeyCode(k, key, t); },
        [](TRecord* r) { return static_cast<R*>(r)->LCode().trimmed(); }, std::move(browse));
}

// A button added to a row of buttons.
QPushButton* knopf(QWidget* owner, QHBoxLayout* h, const char* name, const QString& text);
// The record id the current row of a list holds in its first cell (0: none).
int32_t zeilenID(const QTableWidget* t);

// The record a typed code names (0 for an empty text); an unknown code is refused naming `was`.
template <class R>
int32_t idPerCode(const QString& text, const QString& was)
{
    const QString c = text.trimmed();
    if (c.isEmpty())
        return 0;
    R r;
    r.GetPB()->SetStatusFilter({4, 9});
    r.SetKeyCode(c);
    r.GetPB()->Curr();
    if (r.GetPB()->status() != 0 || r.LCode().trimmed().compare(c, Qt::CaseInsensitive) != 0)
        throw EValidationViolation(was + QStringLiteral(" \"") + c + QStringLiteral("\" nicht gefunden!"));
    return r.fID;
}

// Insert, Enter and Delete in a list window: new, open, delete. A refusal is shown by the window;
// the key is used up either way. Answers whether the key was one of them.
bool ListenTaste(TFormBase* form, QKeyEvent* key, const std::function<void()>& neu, const std::function<void()>& aendern,
                 const std::function<void()>& loeschen);

// The cost kinds a key or formula computes, by short code: F fixed, V variable, else both.
TKoarttyp2 koartTyp(const QString& t);
QString koartTypText(TKoarttyp2 t);

} // namespace CostTools
