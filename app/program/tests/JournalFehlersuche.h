#pragma once
// The journal error search as a user runs it, for the tests of the journal check and its repairs.

#include "app/program/tests/ErsterMonat.h"

#include "app/journalcheck/FJHStatistic.h"

#include <QtCore/QRegularExpression>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

#include <vector>

class JournalFehlersuche : public erstermonat::ErsterMonat {
protected:
    // The error search opened from its menu entry, its buttons pressed in turn: "S&tart" for a
    // check, "Korrektur" for a repair (answering the backup question with "Nein"). The lines the
    // list showed after each press.
    std::vector<QStringList> fehlersuche(TfmMainFibu& main, const std::vector<bool>& korrekturen)
    {
        std::vector<QStringList> listen;
        ui.services.ExpectModal(QStringLiteral("fmJHStatistic"), [&](TFormBase* f) {
            auto* d = dynamic_cast<TfmJHStatistic*>(f);
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Journalheader - Fehlersuche"));
            for (const bool korr : korrekturen) {
                if (korr)
                    ui.services.ExpectMessage(QStringLiteral("„Journal Fehlersuche (Korrektur)“ ändert oder löscht gebuchte Daten."), mrNo);
                QTest::mouseClick(korr ? d->nbKorr : d->BitBtn2, Qt::LeftButton);
                QApplication::processEvents();
                QStringList zeilen;
                for (int i = 0; i < d->lbOutput->count(); ++i)
                    zeilen << d->lbOutput->item(i)->text();
                listen.push_back(zeilen);
            }
            QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
        });
        erstermonat::angeklickt(main, {QStringLiteral("Intern"), QStringLiteral("Hilfsprogramme"), QStringLiteral("&Journal Fehlersuche...")});
        EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
        return listen;
    }

    static QStringList fehler(const QStringList& zeilen) { return zeilen.filter(QRegularExpression(QStringLiteral("^Fehler : "))); }
};
