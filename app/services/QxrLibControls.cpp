#include "app/services/QxrLibControls.h"

#include "base/controls/CCtrls.h"
#include "base/forms/Application.h"
#include "base/forms/FBase.h"
#include "base/forms/SelectDirectory.h"
#include "base/records/SSTypes.h"
#include "base/utils/Rtl.h"

#include <QtGui/QAction>
#include <QtGui/QScreen>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTextEdit>

#include <algorithm>

namespace {

// The value of an input control for the snapshot; false for other components.
bool qxrControlsWert(QObject* o, QString& wert)
{
    if (o->property("tag").toInt() != 0)
        return false;
    if (auto* e = qobject_cast<QLineEdit*>(o)) {
        wert = e->text();
        return true;
    }
    if (qobject_cast<QCheckBox*>(o) || qobject_cast<QRadioButton*>(o)) {
        wert = static_cast<QAbstractButton*>(o)->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
        return true;
    }
    if (auto* t = qobject_cast<QTextEdit*>(o)) {
        wert = t->toPlainText();
        return true;
    }
    if (auto* p = qobject_cast<QPlainTextEdit*>(o)) {
        wert = p->toPlainText();
        return true;
    }
    return false;
}

QList<QObject*> qxrControlsKomponenten(QWidget* form)
{
    return form->findChildren<QObject*>(Qt::FindChildrenRecursively);
}

} // namespace

void BeschriftungSetzen(const QList<QObject*>& objects, const QString& text)
{
    for (QObject* o : objects) {
        if (auto* e = qobject_cast<QLineEdit*>(o))
            e->setText(text);
        else if (auto* b = qobject_cast<QAbstractButton*>(o))
            b->setText(text);
        else if (auto* l = qobject_cast<QLabel*>(o))
            l->setText(text);
        else if (auto* a = qobject_cast<QAction*>(o))
            a->setText(text);
    }
}

void AktivSetzen(const QList<QObject*>& objects, bool flag)
{
    for (QObject* o : objects) {
        if (auto* w = qobject_cast<QWidget*>(o))
            w->setEnabled(flag);
        else if (auto* a = qobject_cast<QAction*>(o))
            a->setEnabled(flag);
    }
}

void SichtbarSetzen(const QList<QObject*>& objects, bool flag)
{
    for (QObject* o : objects) {
        if (auto* w = qobject_cast<QWidget*>(o))
            w->setVisible(flag);
        else if (auto* a = qobject_cast<QAction*>(o))
            a->setVisible(flag);
    }
}

void FelderLeeren(const QList<QObject*>& objects)
{
    for (QObject* o : objects) {
        if (auto* n = qobject_cast<TCustomNumericEdit*>(o)) {
            n->SetAsLongint(0);
        } else if (auto* d = qobject_cast<TCustomDateEdit*>(o)) {
            d->SetAsDateTime(NullDateTime);
        } else if (auto* e = qobject_cast<QLineEdit*>(o)) {
            e->clear();
        } else if (qobject_cast<QCheckBox*>(o) || qobject_cast<QRadioButton*>(o)) {
            // A radio button of a group can only be unchecked outside its group's rule.
            auto* b = static_cast<QAbstractButton*>(o);
            const bool exclusive = b->autoExclusive();
            b->setAutoExclusive(false);
            b->setChecked(false);
            b->setAutoExclusive(exclusive);
        } else if (auto* l = qobject_cast<QLabel*>(o)) {
            l->clear();
        }
    }
}

void TabReihenfolgeSetzen(const QList<QWidget*>& controls, const QList<int>& numbers)
{
    if (numbers.size() < controls.size())
        throw ERangeError(QStringLiteral("Zu wenige Tabulatorpositionen."));
    QList<int> order(controls.size());
    for (int i = 0; i < controls.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return numbers[a] < numbers[b]; });
    for (int i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(controls[order[i - 1]], controls[order[i]]);
}

void FeldwerteMerken(QWidget* form, QStringList* snapshot)
{
    if (!snapshot)
        return;
    snapshot->clear();
    QString wert;
    for (QObject* o : qxrControlsKomponenten(form))
        if (qxrControlsWert(o, wert))
            *snapshot << wert;
}

bool FeldwerteGeaendert(QWidget* form, const QStringList& snapshot)
{
    int i = 0;
    QString wert;
    for (QObject* o : qxrControlsKomponenten(form)) {
        if (!qxrControlsWert(o, wert))
            continue;
        if (i >= snapshot.size())
            throw EListError(QStringLiteral("Listenindex überschreitet das Maximum (%1)").arg(i));
        if (snapshot.at(i++) != wert)
            return true;
    }
    return false;
}

void FormularPositionieren(QWidget* form, int position)
{
    QWidget* frame = form->window();
    QScreen* screen = frame->screen() ? frame->screen() : QApplication::primaryScreen();
    const QRect bildschirm = screen->geometry();
    QWidget* haupt = TApplication::Instance().MainForm();
    const QRect arbeit = (haupt && haupt->screen() ? haupt->screen() : screen)->availableGeometry();
    const QRect hauptRect = haupt ? haupt->frameGeometry() : arbeit;
    const QSize s = frame->frameGeometry().size();
    QPoint p = frame->pos();
    switch (position) {
    case 0: p = bildschirm.center() - QPoint(s.width() / 2, s.height() / 2); break;
    case 1: p = bildschirm.topLeft(); break;
    case 2: p = QPoint(bildschirm.right() + 1 - s.width(), bildschirm.top()); break;
    case 3: p = QPoint(bildschirm.left(), arbeit.bottom() + 1 - s.height()); break;
    case 4: p = QPoint(bildschirm.right() + 1 - s.width(), arbeit.bottom() + 1 - s.height()); break;
    case 6: p = hauptRect.topLeft(); break;
    case 7: p = QPoint(hauptRect.right() + 1 - s.width(), hauptRect.top()); break;
    case 8: p = QPoint(hauptRect.left(), hauptRect.bottom() + 1 - s.height()); break;
    case 9: p = QPoint(hauptRect.right() + 1 - s.width(), hauptRect.bottom() + 1 - s.height()); break;
    default: return;
    }
    frame->move(p);
}

bool VerzeichnisWaehlen(const QString& title, const QString& specialFolder, bool, bool, QString& folder)
{
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    const QString root = folder.isEmpty() ? specialFolder : folder;
    QString chosen = root;
    if (!SelectDirectoryEx(title, root, chosen, false, QApplication::focusWidget()))
        return false;
    folder = chosen.endsWith(u'/') ? chosen : chosen + u'/';
    return true;
}

int ErsterMarkierter(const QListWidget* list)
{
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected())
            return i;
    return -1;
}

void AlleMarkieren(QListWidget* list, bool flag)
{
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setSelected(flag);
}
