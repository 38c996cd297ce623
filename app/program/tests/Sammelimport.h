#pragma once
// A batch import ("Extras > Import > Sammelimport...") of one movement-data file, typed in its
// detail as a user types it and run from its list.

#include "app/program/tests/ErsterMonat.h"

#include "app/exchange/definitions/FSammelimport.h"

#include <QtWidgets/QComboBox>

class SammelimportTag : public ErsterTag {
protected:
    // A batch of the code whose movement data are the file of the format, typed in its detail and
    // saved, then run from its list.
    void stapelLaufen(TfmMainFibu& main, const QString& datei, const QString& format = QStringLiteral("DPW-LOHN"), int code = 1)
    {
        const QString name = code == 1 ? QStringLiteral("Lohn") : QStringLiteral("Stapel %1").arg(code);
        TFormCustomBrowse* stapel = nullptr;
        auto* s = neuInListe<TfmSammelimportD>(main, "miExtrasImportSammelimport", stapel);
        ASSERT_NE(s, nullptr);
        setzeFokus(s->edCode);
        tippe(QString::number(code));
        setzeFokus(s->edBezeichnung);
        tippe(name);
        s->edFormatierung->setCurrentText(format);
        s->SetDirtyData(true);
        setzeFokus(s->edDateiname);
        tippe(datei);
        setzeFokus(s->edCode);
        taste(Qt::Key_F12);
        QApplication::processEvents();
        if (stapel->detailForm())
            stapel->detailForm()->close();
        QApplication::processEvents();
        aktiv(stapel);
        stapel->RefreshData();
        stapel->lvData->setCurrentItem(zeileMit(stapel->lvData, name));
        QApplication::processEvents();
        auto* sb = qobject_cast<TfmSammelimportB*>(stapel);
        ASSERT_NE(sb, nullptr);
        QTest::mouseClick(sb->nbImport, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
        stapel->parentWidget()->close();
        QApplication::processEvents();
    }
};
