// "Intern > intern > Menübaum exportieren" in service mode: the main window's whole menu goes as
// XML into the log folder, each top-level menu and entry with its place's number, checked against
// the menu bar itself.

#include "app/devtools/FMenuDump.h"
#include "app/program/tests/ProgrammStart.h"

#include "datamodel/services/SharedExcLogger.h"

#include <QtCore/QScopeGuard>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtXml/QDomDocument>

namespace {

class MenueDump : public ErsterTag {};

// The entries of the menu bar in document order with their numbers, counted apart from the dump.
void zaehlen(const QList<QAction*>& eintraege, int eltern, QStringList& out)
{
    for (int i = 0; i < eintraege.size(); ++i) {
        // The parent's number shifted two decimal places plus the place from 1: under 1 the first
        // menu is 101, and its third entry 10103. Separators use up a number too. Numbers stay
        // unique only up to 99 entries per menu, and an int holds four levels.
        const int nummer = eltern * 100 + i + 1;
        QString name = eintraege[i]->isSeparator() ? QStringLiteral("-") : eintraege[i]->text();
        name.remove(u'&');
        name.replace(u'\'', u'"');
        out << QString::number(nummer) + u' ' + name;
        // An entry goes out before its submenu's entries, the same preorder in which
        // elementsByTagName later returns the XML elements.
        if (eintraege[i]->menu())
            zaehlen(eintraege[i]->menu()->actions(), nummer, out);
    }
}

TEST_F(MenueDump, TheServiceModeEntryWritesTheWholeMainMenuIntoTheLogFolder)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    ASSERT_EQ(serviceModusEinschalten(false), 0);
    // Both flags outlive the test body, so the guard clears them even when a failed ASSERT leaves
    // early; otherwise later tests in the same process would start with them set.
    const auto intern = qScopeGuard([] { InternerAdmin = InternerAdminAdresseNummer = false; });
    wiederAnmeldenErwarten();
    ASSERT_EQ(starten([&](TfmMainFibu& main) {
                  const QString datei = MenuDumpDatei();
                  EXPECT_EQ(QFileInfo(datei).absolutePath(), QFileInfo(GetLogfilename()).absolutePath());
                  // With any earlier dump gone, opening the file below proves that this trigger
                  // wrote it.
                  QFile::remove(datei);
                  QAction* a = main.Aktion(QStringLiteral("miDumpMenu"));
                  ASSERT_NE(a, nullptr);
                  ASSERT_TRUE(a->isEnabled()) << "the service mode's entry";
                  // Must be announced before trigger(), which runs the connected slots directly.
                  ui.services.ExpectMessage(QStringLiteral("Der Menübaum wurde in die Datei"), mrOk);
                  a->trigger();
                  EXPECT_EQ(ui.services.Pending(), 0);

                  QFile f(datei);
                  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
                  QDomDocument doc;
                  ASSERT_TRUE(bool(doc.setContent(f.readAll())));
                  QStringList gelesen;
                  const QDomNodeList items = doc.elementsByTagName(QStringLiteral("item"));
                  for (int i = 0; i < items.size(); ++i)
                      gelesen << items.at(i).toElement().attribute(QStringLiteral("count")) + u' '
                                     + items.at(i).toElement().attribute(QStringLiteral("name"));
                  QStringList erwartet;
                  // Starting from parent 1 makes the first top-level menu 101.
                  zaehlen(main.mmMain->actions(), 1, erwartet);
                  EXPECT_EQ(gelesen, erwartet);
                  // Two equally empty or cut-off lists would pass the comparison above.
                  EXPECT_GT(gelesen.size(), 300) << "the whole menu";
                  EXPECT_TRUE(gelesen.contains(QStringLiteral("101 Datei")) || gelesen.first().startsWith(QStringLiteral("101 ")));
                  // The leading space makes the whole name match, whatever its number.
                  EXPECT_TRUE(std::any_of(gelesen.begin(), gelesen.end(), [](const QString& z) { return z.endsWith(QStringLiteral(" Menübaum exportieren")); }));
              }),
              0);
}

} // namespace
