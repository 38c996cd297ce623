/*
 * Lets the user type a key combination and returns it as a shortcut value. Waehlen fills the
 * dialog's fields and shows it; Load and Save carry the value between fTastenkomb and the hot-key
 * field. Within the field, event reserves a key before window shortcuts react, and keyPressEvent
 * then stores it; both rely on Kombination, so they agree on which keys belong to the field.
 */
#include "app/shell/FTastenkombinationD.h"

#include "app/shell/SharedProfiles.h"
#include "base/dialogs/ListDialogs.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <memory>

THotKeyEdit::THotKeyEdit(QWidget* parent) : QLineEdit(parent)
{
    // Read-only stops the line edit from inserting typed characters; the text changes through
    // SetShortCut alone.
    setReadOnly(true);
    QFont f = font();
    f.setPointSize(8);
    f.setBold(true);
    setFont(f);
    SetShortCut(0);
}

void THotKeyEdit::SetShortCut(int shortCut)
{
    fShortCut = shortCut;
    setText(shortCut == 0 ? QStringLiteral("Keine") : ShortCutToKeySequence(shortCut).toString(QKeySequence::NativeText));
}

int THotKeyEdit::Kombination(int key, Qt::KeyboardModifiers modifiers)
{
    // Keypad and Meta flags are dropped first, so they neither count as a modifier nor reach the
    // stored value.
    modifiers &= Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
    if (modifiers == Qt::NoModifier
        && (key == Qt::Key_Tab || key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape || key == Qt::Key_F12))
        return 0;
    // Qt reports Shift+Tab as Key_Backtab; without this test it would become a Ctrl combination
    // and stop moving the focus back.
    if (key == Qt::Key_Backtab)
        return 0;
    // A, Shift+A and Alt+A all become Ctrl+A, while pairs such as Ctrl+Shift or Alt+Shift stay as
    // typed.
    if (modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier || modifiers == Qt::AltModifier)
        modifiers = Qt::ControlModifier;
    return KeySequenceToShortCut(QKeySequence(QKeyCombination(modifiers, Qt::Key(key))));
}

bool THotKeyEdit::event(QEvent* e)
{
    // The field takes its combinations before any shortcut of the window sees them.
    if (e->type() == QEvent::ShortcutOverride) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (Kombination(k->key(), k->modifiers()) != 0 || k->key() == Qt::Key_Backspace) {
            // Accepting the override only reserves the key: Qt then delivers it as an ordinary key
            // press, and keyPressEvent sets the value.
            e->accept();
            return true;
        }
    }
    return QLineEdit::event(e);
}

void THotKeyEdit::keyPressEvent(QKeyEvent* e)
{
    // Tested before Kombination, which would turn a plain Backspace into Ctrl+Backspace instead of
    // clearing the field.
    if (e->key() == Qt::Key_Backspace && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        SetShortCut(0);
        return;
    }
    if (const int sc = Kombination(e->key(), e->modifiers()); sc != 0) {
        SetShortCut(sc);
        return;
    }
    // A modifier alone, an unknown key or one of the dialog's keys: the dialog handles it.
    QWidget::keyPressEvent(e);
}

TfmTastenkombinationD::TfmTastenkombinationD(QWidget* owner) : TFormBaseDetail(owner)
{
    setObjectName(QStringLiteral("fmTastenkombinationD"));
    setWindowTitle(QStringLiteral("Tastenkombination"));
    lbTastenkombination = new QLabel(this);
    lbTastenkombination->setObjectName(QStringLiteral("lbTastenkombination"));
    hkTastenkombination = new THotKeyEdit(this);
    hkTastenkombination->setObjectName(QStringLiteral("hkTastenkombination"));
    lbTastenkombination->setBuddy(hkTastenkombination);
    const TDetailCommands befehle = AddDetailCommands(this);
    nbOk = befehle.ok;
    nbAbbrechen = befehle.cancel;
    auto* l = new QVBoxLayout(this);
    l->addWidget(lbTastenkombination);
    l->addWidget(hkTastenkombination);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    knoepfe->addWidget(nbOk);
    knoepfe->addWidget(nbAbbrechen);
    l->addLayout(knoepfe);
    activeControls->activeAtChange = hkTastenkombination;
    resize(300, 130);
}

void TfmTastenkombinationD::Load()
{
    lbTastenkombination->setText(QStringLiteral("&Tastenkombination für\n%1").arg(fFuer));
    hkTastenkombination->SetShortCut(fTastenkomb);
}

void TfmTastenkombinationD::Save() { fTastenkomb = hkTastenkombination->ShortCut(); }

namespace FTastenkombinationD {

bool Waehlen(const QString& fuer, int tastenkomb, const QPoint& punkt, int& neu)
{
    std::unique_ptr<TfmTastenkombinationD> d(TFormBase::CreateForm<TfmTastenkombinationD>());
    d->fFuer = fuer;
    d->fTastenkomb = tastenkomb;
    d->SetTopLeftPt(punkt);
    if (d->ShowData(dmChange) != mrOk)
        return false;
    // neu is written on OK only. It may be 0, which means the user cleared the shortcut, so
    // callers must go by the return value.
    neu = d->fTastenkomb;
    return true;
}

} // namespace FTastenkombinationD
