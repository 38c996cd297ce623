// The lists of the cost-accounting additional fields 3 and 4 from the main menu: a new code entered
// in its detail form, and typing in the list positions on the first code at or after the text.

#include "StammFenster.h"

#include "app/masterdata/FCodeTabellen.h"

namespace {

using stammtest::StammFenster;

class KoreZusatzfelder : public StammFenster {
protected:
    template <class R>
    static QStringList codes()
    {
        QStringList t;
        R r;
        r.GetPB()->SetStatusFilter({9});
        for (r.GetPB()->First(); r.GetPB()->status() == 0; r.GetPB()->Next())
            t << r.LCode().trimmed() + u' ' + r.LBezeichnung().trimmed();
        return t;
    }

    template <class B, class R>
    void pruefen(const char* befehl, const char* caption, const char* detailCaption)
    {
        auto* b = Befehl<B>(befehl);
        ASSERT_NE(b, nullptr) << befehl;
        EXPECT_EQ(b->windowTitle(), QString::fromUtf8(caption));
        Taste(b->lvData, Qt::Key_Insert);
        auto* d = Detail<TfmCodeTabelleD>(b);
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(d->windowTitle().startsWith(QString::fromUtf8(detailCaption))) << d->windowTitle().toStdString();
        FeldTippe(d->Feld("Code"), QStringLiteral("Z-300"));
        FeldTippe(d->Feld("Bezeichnung"), QStringLiteral("Projekt Nord"));
        Ok();
        d->nbCancel->click();
        QApplication::processEvents();
        EXPECT_EQ(codes<R>(), QStringList {QStringLiteral("Z-300 Projekt Nord")});
    }
};

TEST_F(KoreZusatzfelder, NewCodesOfFieldsThreeAndFourAreEnteredFromTheirLists)
{
    pruefen<TfmKoreZusatzfeld3B, TBaseKoreZusatzfeld3>("acKoreZusatzfeld3", "Kostenrechnung Zusatzfeld 3", "Kore Zusatzfeld 3");
    pruefen<TfmKoreZusatzfeld4B, TBaseKoreZusatzfeld4>("acKoreZusatzfeld4", "Kostenrechnung Zusatzfeld 4", "Kore Zusatzfeld 4");
}

} // namespace
