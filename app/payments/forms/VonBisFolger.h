#pragma once
// A range's "to" edit follows its "from" edit: when both were equal on entering "from", leaving
// it copies its text into "to".

#include <QtCore/QEvent>
#include <QtCore/QObject>
#include <QtWidgets/QLineEdit>

class TVonBisFolger : public QObject {
public:
    TVonBisFolger(QLineEdit* von, QLineEdit* bis) : QObject(von), fVon(von), fBis(bis) { von->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::FocusIn)
            fGleich = fVon->text() == fBis->text();
        else if (e->type() == QEvent::FocusOut && fGleich)
            fBis->setText(fVon->text());
        return false;
    }

private:
    QLineEdit *fVon, *fBis;
    bool fGleich = false;
};
