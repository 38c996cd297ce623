/*
 * Supplies building blocks for filter dialogs: a command column with a matching popup menu,
 * upper-case input and the texts of an enumeration. MakeFilterListCommands creates each command as
 * a button and as a menu action with a shortcut, and leaves connecting them to the caller.
 */
#include "base/dialogs/FilterDialogParts.h"

#include "base/records/SSMkAccSchema.h"
#include "base/values/CTypInfo.h"

#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidget>

QAction* AddFormMenuAction(QWidget* form, QMenu* menu, const QString& caption, const QKeySequence& key, const char* name)
{
    QAction* a = menu->addAction(caption);
    if (name)
        a->setObjectName(QString::fromLatin1(name));
    a->setShortcut(key);
    a->setShortcutContext(Qt::WindowShortcut);
    // A shortcut in a closed popup menu would not fire; adding the action to the form makes the
    // key work throughout its window. The menu remains the action's owner.
    form->addAction(a);
    return a;
}

// copy is the name suffix of the copy command: "Kopieren" yields "nbKopieren" and "miKopieren".
// The side layout is returned without a parent, so the caller has to insert it into its own.
TFilterListCommands MakeFilterListCommands(QWidget* form, const char* copy)
{
    TFilterListCommands c{};
    auto button = [form](const QString& caption, const QString& name) {
        auto* b = new QPushButton(caption, form);
        b->setObjectName(name);
        return b;
    };
    const QString copyName = QString::fromLatin1(copy);
    c.aendern = button(QStringLiteral("&Ändern..."), QStringLiteral("nbAendern"));
    c.aendern->setDefault(true);
    c.neu = button(QStringLiteral("&Neu..."), QStringLiteral("nbNeu"));
    c.kopieren = button(QStringLiteral("&Kopieren..."), QStringLiteral("nb") + copyName);
    c.loeschen = button(QStringLiteral("&Löschen"), QStringLiteral("nbLoeschen"));
    c.schliessen = button(QStringLiteral("&Schließen"), QStringLiteral("nbSchliessen"));
    c.side = new QVBoxLayout;
    for (QPushButton* b : {c.aendern, c.neu, c.kopieren, c.loeschen})
        c.side->addWidget(b);
    c.side->addStretch();
    c.side->addWidget(c.schliessen);
    c.side->setContentsMargins(0, 0, 6, 0);
    c.menu = new QMenu(form);
    c.menu->setObjectName(QStringLiteral("pmCommand"));
    c.miAendern = AddFormMenuAction(form, c.menu, QStringLiteral("Ändern.."), QKeySequence(Qt::Key_Return), "miAendern");
    c.miNeu = AddFormMenuAction(form, c.menu, QStringLiteral("Neu..."), QKeySequence(Qt::Key_Insert), "miNeu");
    c.miKopieren = AddFormMenuAction(form, c.menu, QStringLiteral("Kopieren..."), QKeySequence(Qt::SHIFT | Qt::Key_Insert));
    c.miKopieren->setObjectName(QStringLiteral("mi") + copyName);
    c.miLoeschen = AddFormMenuAction(form, c.menu, QStringLiteral("Löschen..."), QKeySequence(Qt::Key_Delete), "miLoeschen");
    c.menu->addSeparator();
    c.miSchliessen = AddFormMenuAction(form, c.menu, QStringLiteral("Schließen"), QKeySequence(Qt::Key_Escape), "miSchliessen");
    return c;
}

void SetFilterUpperCase(QLineEdit* edit, bool upper)
{
    // Removes the handler of an earlier call, so repeated calls don't stack up. It drops every
    // textEdited connection whose receiver is the edit itself.
    QObject::disconnect(edit, &QLineEdit::textEdited, edit, nullptr);
    if (!upper)
        return;
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        const QString up = text.toUpper();
        if (up == text)
            return;
        // setText moves the cursor to the end, so typing in the middle of a text needs the
        // position restored. It doesn't emit textEdited, so the handler isn't entered again.
        const int pos = edit->cursorPosition();
        edit->setText(up);
        edit->setCursorPosition(pos);
    });
}

// The field takes precedence over the chain; without a field and with a null or empty chain the
// list is empty. From the chain, texts come in ascending value order, each without its first two
// characters: "csOriginal" gives "Original". At most 1024 values are read, so a range from 0 to
// 2147483647 stops after 1023.
QStringList FilterEnumTexts(TField* field, const TCPropInfoChain* chain)
{
    QStringList texts;
    if (field) {
        field->GetEnumTexts(&texts);
        return texts;
    }
    if (!chain || chain->GetEmpty())
        return texts;
    TCPropInfo* p = chain->GetLastProp();
    // A guard against a type whose range is not an enumeration's.
    for (int64_t v = p->GetMinValue(); v <= p->GetMaxValue() && v - p->GetMinValue() < 1024; ++v)
        texts << p->GetNameList(int32_t(v)).mid(2);
    return texts;
}
