/*
 * Creates the input fields, buttons and list helpers that several windows use, and wires their
 * behaviour by callbacks. The look-up fields open a browse window on demand: a code field takes
 * over the chosen record's code as text, while the fiscal-year field passes the chosen year to its
 * caller. The callbacks are stored by value in the widgets, so whatever they refer to must live as
 * long as the field. The remaining helpers link the two bounds of a range, search a list by
 * number, turn keys into list actions and translate the cost kind to and from its letter.
 */
#include "app/costtools/KoreFelder.h"

#include "app/kore/KoreBuchung.h"
#include "app/masterdata/FBuchungsjahrB.h"

#include "datamodel/records/DMandantKlBuchungsjahr.h"

#include "base/forms/WaitProxy.h"
#include "base/controls/MkCtrls.h"
#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/Application.h"
#include "base/forms/FBase.h"

#include <QtCore/QScopeGuard>
#include <QtGui/QKeyEvent>

#include <QtWidgets/QApplication>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>

namespace CostTools {

TMkDateEdit* MonatsFeld(QWidget* owner, QFormLayout* f, const char* name, const QString& label)
{
    auto* e = new TMkDateEdit(owner);
    e->setObjectName(QString::fromLatin1(name));
    e->SetMonthYear(true);
    f->addRow(label, e);
    return e;
}

TMkEdit* feld(QWidget* owner, QFormLayout* f, const char* name, const QString& label, int laenge)
{
    auto* e = new TMkEdit(owner);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaxLength(laenge);
    f->addRow(label, e);
    return e;
}

TMkSpeedEdit* codeFeldAnlegen(TFormBase* form, QFormLayout* f, const char* name, const QString& label, int laenge, TRecordClass cls,
                              std::function<void(const QString&, int8_t&, TKeyBuffer&)> key, std::function<QString(TRecord*)> code,
                              std::function<TFormClass()> browse)
{
    TMkSpeedEdit* e = codeEdit(form, name, laenge, cls, std::move(key), std::move(code), std::move(browse));
    feldZeile(f, label, e);
    return e;
}

void feldZeile(QFormLayout* f, const QString& label, TMkSpeedEdit* feld) { f->addRow(label, feld); }

TMkSpeedEdit* codeEdit(TFormBase* form, const char* name, int laenge, TRecordClass cls, std::function<void(const QString&, int8_t&, TKeyBuffer&)> key,
                       std::function<QString(TRecord*)> code, std::function<TFormClass()> browse)
{
    auto* e = new TMkSpeedEdit(form);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaxLength(laenge);
    // These handlers run long after this function has returned, hence the captures by value. The
    // browse class is asked for at look-up time, not when the field is created.
    e->onGetRecClass = [cls](QObject*, TRecordClass& c) { c = cls; };
    e->onGetKey = [e, key](QObject*, int8_t& k, TKeyBuffer& b) { key(e->text().trimmed(), k, b); };
    e->onGetBrowseClass = [browse](QObject*, TFormClass& c) { c = browse(); };
    // Leaving the field keeps the text; the window checks the code when it saves.
    e->OnExit = TNotifyEvent(e, e, [](QObject*) {});
    e->onSelect = TNotifyEvent(e, e, [form, e, code](QObject*) {
        Application().Guard(form, [&] {
            // When the look-up is cancelled the typed text and its modified state stay as they
            // were.
            if (e->SelectRecord(srSelectCombo) && e->SelectedRecord()) {
                e->setText(code(e->SelectedRecord()));
                // Must follow setText(), which resets the modified flag of a QLineEdit; otherwise
                // a chosen code would not count as a change.
                e->setModified(true);
            }
        });
    });
    return e;
}

// Without a year the field is emptied. RememberText() comes second so that it sees the new text.
void BuchungsjahrZeigen(TMkSpeedEdit* feld, TBuchungsjahr* bj)
{
    feld->setText(bj ? TBuchungsjahr::LBuchungsjahrVonBis(bj) : QString());
    feld->RememberText();
}

TMkSpeedEdit* BuchungsjahrFeld(TFormBase* form, const char* name, std::function<TBuchungsjahr*()> gezeigt,
                               std::function<bool(const TBaseBuchungsjahr&)> erlaubt, std::function<void(std::unique_ptr<TBuchungsjahr>)> gewaehlt)
{
    auto* e = new TMkSpeedEdit(form);
    e->setObjectName(QString::fromLatin1(name));
    // Typing is undone by showing the current year again. This does not call itself, because
    // textEdited is emitted for user input and not for setText().
    QObject::connect(e, &QLineEdit::textEdited, e, [e, gezeigt] { BuchungsjahrZeigen(e, gezeigt()); });
    e->OnExit = TNotifyEvent(e, e, [](QObject*) {});
    e->onSelect = TNotifyEvent(e, e, [form, e, gezeigt, erlaubt, gewaehlt](QObject*) {
        Application().Guard(form, [&] {
            std::unique_ptr<TfmBuchungsjahrB> b(TFormBaseBrowse::CreateAsSelect<TfmBuchungsjahrB>(nullptr, bsSelect));
            if (erlaubt)
                b->fiStandard->onFilter = [erlaubt, vorher = b->fiStandard->onFilter](TObject* sender, TObject* instance, bool& zeigen) {
                    if (vorher)
                        vorher(sender, instance, zeigen);
                    auto* bj = dynamic_cast<TBaseBuchungsjahr*>(instance);
                    zeigen = zeigen && bj && erlaubt(*bj);
                };
            TBuchungsjahr* jetzt = gezeigt();
            // The list is positioned by the end date of the year shown. Without a year no key is
            // set, so the plain selection is used below.
            if (jetzt) {
                int8_t k = 0;
                TKeyBuffer key {};
                TBaseBuchungsjahr::MakeKeyBuchungsjahr(k, key, jetzt->LBis_Datum());
                b->SetKeyNo(k);
                b->SetKeyBuffer(key);
            }
            // Screen rectangle directly under the field and of the same size, passed to the browse
            // as its place.
            const QRect unter(e->mapToGlobal(QPoint(0, e->height())), e->size());
            if ((jetzt ? b->ShowModalByKeySelect(unter) : b->ShowModalAndSelect(unter)) != mrOk)
                return;
            const std::unique_ptr<TRecord> rec = b->CreateSelectedRec();
            auto* bj = dynamic_cast<TBaseBuchungsjahr*>(rec.get());
            auto neu = std::make_unique<TBuchungsjahr>();
            // Only the id of the selection is used; the year is read anew into an object whose
            // ownership passes to gewaehlt. If the read fails, gewaehlt is not called. The field's
            // text is not changed here, so showing the new year is up to gewaehlt.
            if (bj && Kore::LiesID(*neu, bj->fID))
                gewaehlt(std::move(neu));
        });
    });
    return e;
}

void BereichVerbinden(QObject* owner, QLineEdit* von, QLineEdit* bis, std::function<void()> beschreiben)
{
    // Shared by two handlers that outlive this call. With both bounds at 100, changing the lower
    // one to 200 takes the upper one along; an upper bound of 300 differs from the remembered 100
    // and stays.
    auto beimBetreten = std::make_shared<QString>();
    QObject::connect(qApp, &QApplication::focusChanged, owner, [von, beimBetreten](QWidget*, QWidget* jetzt) {
        if (jetzt == von)
            *beimBetreten = von->text();
    });
    QObject::connect(von, &QLineEdit::editingFinished, owner, [von, bis, beimBetreten, beschreiben] {
        if (bis->text() == *beimBetreten)
            bis->setText(von->text());
        *beimBetreten = von->text();
        beschreiben();
    });
    QObject::connect(bis, &QLineEdit::editingFinished, owner, beschreiben);
}

void UnterWarten(const std::function<void()>& f)
{
    WaitStart();
    // The guard closes the wait window even when f throws. It is set up after WaitStart(), so a
    // start that failed is not stopped.
    const auto warten = qScopeGuard([] { WaitStop(); });
    f();
}

QPushButton* knopf(QWidget* owner, QHBoxLayout* h, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, owner);
    b->setObjectName(QString::fromLatin1(name));
    h->addWidget(b);
    return b;
}

QLineEdit* suchFeld(QWidget* owner, QTableWidget* liste, std::function<qint64(int)> zeilenWert)
{
    auto* e = new QLineEdit(owner);
    e->setObjectName(QStringLiteral("edFind"));
    QObject::connect(e, &QLineEdit::textEdited, liste, [liste, wert = std::move(zeilenWert)](const QString& text) {
        if (text.trimmed().isEmpty() || liste->rowCount() == 0)
            return;
        const qint64 gesucht = text.trimmed().toLongLong();
        int r = 0;
        // Needs rows in ascending order. With 10, 20 and 30, typing 15 stops at 20; typing 99 ends
        // at 30, because the loop halts at the last row without comparing it.
        while (r < liste->rowCount() - 1 && wert(r) < gesucht)
            ++r;
        liste->selectRow(r);
        liste->scrollToItem(liste->item(r, 0));
    });
    QObject::connect(e, &QLineEdit::returnPressed, liste, [liste] { liste->setFocus(); });
    // Enter taken as Tab leads on into the list too.
    QWidget::setTabOrder(e, liste);
    return e;
}

// Answers 0 when no row is current or its first cell is missing; a cell without an id also gives
// 0.
int32_t zeilenID(const QTableWidget* t)
{
    const int r = t->currentRow();
    return r >= 0 && t->item(r, 0) ? t->item(r, 0)->data(Qt::UserRole).toInt() : 0;
}

bool ListenTaste(TFormBase* form, QKeyEvent* key, const std::function<void()>& neu, const std::function<void()>& aendern,
                 const std::function<void()>& loeschen)
{
    // The keypad modifier is let through because Enter on the number pad carries it. Combinations
    // with Ctrl, Shift or Alt are left to other handlers.
    if (key->modifiers() != Qt::NoModifier && key->modifiers() != Qt::KeypadModifier)
        return false;
    // In the find edit the keys edit the text.
    if (qobject_cast<QLineEdit*>(form->focusWidget()))
        return false;
    switch (key->key()) {
    case Qt::Key_Insert: Application().Guard(form, [&] { neu(); }); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: Application().Guard(form, [&] { aendern(); }); return true;
    case Qt::Key_Delete: Application().Guard(form, [&] { loeschen(); }); return true;
    default: return false;
    }
}

// Case and surrounding blanks do not matter: " v " gives ka2Variabel. Empty or unknown text is not
// refused but counts as ka2Beides.
TKoarttyp2 koartTyp(const QString& t)
{
    const QString s = t.trimmed().toUpper();
    return s == QLatin1String("F") ? ka2Fix : s == QLatin1String("V") ? ka2Variabel : ka2Beides;
}

// Reverse of koartTyp(): its three letters read back as the same kind, while an unknown text such
// as "x" comes back as "B".
QString koartTypText(TKoarttyp2 t) { return t == ka2Fix ? QStringLiteral("F") : t == ka2Variabel ? QStringLiteral("V") : QStringLiteral("B"); }

} // namespace CostTools
