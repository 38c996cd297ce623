#include "app/costtools/KoreFelder.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/Application.h"
#include "base/forms/FBase.h"

#include <QtGui/QKeyEvent>

#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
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
    auto* e = new TMkSpeedEdit(form);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaxLength(laenge);
    f->addRow(label, e);
    e->onGetRecClass = [cls](QObject*, TRecordClass& c) { c = cls; };
    e->onGetKey = [e, key](QObject*, int8_t& k, TKeyBuffer& b) { key(e->text().trimmed(), k, b); };
    e->onGetBrowseClass = [browse](QObject*, TFormClass& c) { c = browse(); };
    // Leaving the field keeps the text; the window checks the code when it saves.
    e->OnExit = TNotifyEvent(e, e, [](QObject*) {});
    e->onSelect = TNotifyEvent(e, e, [form, e, code](QObject*) {
        Application().Guard(form, [&] {
            if (e->SelectRecord(srSelectCombo) && e->SelectedRecord()) {
                e->setText(code(e->SelectedRecord()));
                e->setModified(true);
            }
        });
    });
    return e;
}

QPushButton* knopf(QWidget* owner, QHBoxLayout* h, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, owner);
    b->setObjectName(QString::fromLatin1(name));
    h->addWidget(b);
    return b;
}

int32_t zeilenID(const QTableWidget* t)
{
    const int r = t->currentRow();
    return r >= 0 && t->item(r, 0) ? t->item(r, 0)->data(Qt::UserRole).toInt() : 0;
}

bool ListenTaste(TFormBase* form, QKeyEvent* key, const std::function<void()>& neu, const std::function<void()>& aendern,
                 const std::function<void()>& loeschen)
{
    if (key->modifiers() != Qt::NoModifier && key->modifiers() != Qt::KeypadModifier)
        return false;
    switch (key->key()) {
    case Qt::Key_Insert: Application().Guard(form, [&] { neu(); }); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: Application().Guard(form, [&] { aendern(); }); return true;
    case Qt::Key_Delete: Application().Guard(form, [&] { loeschen(); }); return true;
    default: return false;
    }
}

TKoarttyp2 koartTyp(const QString& t)
{
    const QString s = t.trimmed().toUpper();
    return s == QLatin1String("F") ? ka2Fix : s == QLatin1String("V") ? ka2Variabel : ka2Beides;
}

QString koartTypText(TKoarttyp2 t) { return t == ka2Fix ? QStringLiteral("F") : t == ka2Variabel ? QStringLiteral("V") : QStringLiteral("B"); }

} // namespace CostTools
