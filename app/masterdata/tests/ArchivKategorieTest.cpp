// Categories of archived documents from the main menu: a code typed in lower case is stored in
// upper case; while the client keeps its master-data documents by workflow the list offers no
// adding, copying or deleting and a category opens read-only.

#include "StammFenster.h"

#include "app/masterdata/FBARelationKategorie.h"

#include "datamodel/records/DMandantKlBelegArchiv.h"

namespace {

using stammtest::StammFenster;

class ArchivKategorie : public StammFenster {
protected:
    static void kategorie(const char* code, const char* bez)
    {
        TBaseBARelationKategorie k;
        k.Init();
        k.SCode(QString::fromLatin1(code));
        k.SBezeichnung(QString::fromUtf8(bez));
        k.GetPB()->Insert();
        ASSERT_EQ(k.GetPB()->status(), 0);
    }
    // The stored categories as "code bezeichnung" in code order.
    static QString kategorien()
    {
        QStringList t;
        TBaseBARelationKategorie k;
        k.GetPB()->SetStatusFilter({9});
        for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next())
            t << k.LCode().trimmed() + u' ' + k.LBezeichnung().trimmed();
        return t.join(u'|');
    }
    static void perWorkflow(bool an)
    {
        auto einst = TMandanteinstellungen::CreateAndInit<TMandantDivEinst2Rec>();
        einst->SWorkflowStammdatenbelege(an);
        einst->GetPB()->Update();
    }
};

TEST_F(ArchivKategorie, ACodeTypedInLowerCaseIsStoredInUpperCase)
{
    kategorie("RE", "Rechnungen");
    auto* b = Befehl<TfmBARelationKategorieB>("miStammdatenTabellenallgemeinArchivbelegKategorien");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->windowTitle(), QStringLiteral("Archivbeleg Kategorien"));
    EXPECT_EQ(Spalte(b, 0).join(u'|'), QStringLiteral("RE"));
    Taste(b->lvData, Qt::Key_Insert);
    auto* d = Detail<TfmBARelationKategorieD>(b);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->windowTitle().startsWith(QStringLiteral("Archivbeleg Kategorie"))) << d->windowTitle().toStdString();
    EXPECT_EQ(QApplication::focusWidget(), d->Feld("Code")) << "a new category starts on its code";
    Tippe(QStringLiteral("vtx"));
    EXPECT_EQ(static_cast<QLineEdit*>(d->Feld("Code"))->text(), QStringLiteral("VTX"));
    // the code takes three characters, the name fifty
    EXPECT_EQ(static_cast<QLineEdit*>(d->Feld("Code"))->maxLength(), 3);
    EXPECT_EQ(static_cast<QLineEdit*>(d->Feld("Bezeichnung"))->maxLength(), 50);
    FeldTippe(d->Feld("Bezeichnung"), QStringLiteral("Vertragswesen"));
    Ok();
    d->nbCancel->click();
    QApplication::processEvents();
    EXPECT_EQ(kategorien(), QStringLiteral("RE Rechnungen|VTX Vertragswesen"));
}

TEST_F(ArchivKategorie, MaintainedByWorkflowTheListOnlyShowsTheCategories)
{
    kategorie("RE", "Rechnungen");
    kategorie("VT", "Verträge");
    perWorkflow(true);
    auto* b = Befehl<TfmBARelationKategorieB>("miStammdatenTabellenallgemeinArchivbelegKategorien");
    ASSERT_NE(b, nullptr);
    b->lvData->setCurrentItem(b->lvData->topLevelItem(1));
    QApplication::processEvents();
    for (QPushButton* k : {b->nbNeu, b->nbVorbild, b->nbLoeschen})
        EXPECT_FALSE(k->isEnabled()) << k->objectName().toStdString();
    // Insert and Delete change nothing
    Taste(b->lvData, Qt::Key_Insert);
    QApplication::processEvents();
    EXPECT_EQ(b->detailForm(), nullptr) << "no new category";
    Taste(b->lvData, Qt::Key_Delete);
    EXPECT_EQ(kategorien(), QStringLiteral("RE Rechnungen|VT Verträge"));
    // a category opened is shown read-only
    Taste(b->lvData, Qt::Key_Return);
    auto* d = Detail<TfmBARelationKategorieD>(b);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Archivbeleg Kategorie")) << "shown, not changed";
    EXPECT_EQ(static_cast<QLineEdit*>(d->Feld("Code"))->text(), QStringLiteral("VT"));
    EXPECT_TRUE(static_cast<QLineEdit*>(d->Feld("Bezeichnung"))->isReadOnly());
    d->nbCancel->click();
    QApplication::processEvents();

    // without the workflow the same list adds and opens for changing again
    delete b;
    perWorkflow(false);
    b = Befehl<TfmBARelationKategorieB>("miStammdatenTabellenallgemeinArchivbelegKategorien");
    ASSERT_NE(b, nullptr);
    b->lvData->setCurrentItem(b->lvData->topLevelItem(0));
    QApplication::processEvents();
    EXPECT_TRUE(b->nbNeu->isEnabled());
    Taste(b->lvData, Qt::Key_Return);
    d = Detail<TfmBARelationKategorieD>(b);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->windowTitle().endsWith(QStringLiteral(" - Ändern")));
    EXPECT_FALSE(static_cast<QLineEdit*>(d->Feld("Bezeichnung"))->isReadOnly());
    d->nbCancel->click();
    QApplication::processEvents();
}

} // namespace
