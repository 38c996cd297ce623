#pragma once
// Two small windows of the user detail, built with it in FBenutzer.cpp: the read-only list of
// one user's restrictions on form controls, and the clients a user may open; and the base of
// the dialogs about one user.

#include "base/controls/FCustBrowse.h"
#include "base/forms/FBaseDetail.h"

#include <QtCore/QString>

#include <vector>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class TfmBenutzerrechteB : public TFormCustomBrowse {
    Q_OBJECT
public:
    explicit TfmBenutzerrechteB(QWidget* owner = nullptr);
    ~TfmBenutzerrechteB() override;

    TFormClass GetDetailClass() override { return {}; }
    void InitKey(int keyNo, TKeyBuffer& key, bool& found) override;
    void IndexName(int keyNo, QString& name, bool& skip, bool& isDefault) override;
    // Lists the restrictions of this user; the caption names his login name.
    void SetSBenutzer(int32_t sbenutzerId, const QString& anmeldename);
    int32_t fSBenutzer = 0;
};

class QHBoxLayout;
class QTabWidget;

// The row "&OK", "Abbrechen" at the right of a user dialog.
QHBoxLayout* BenutzerDialogKnoepfe(TFormBaseDetail* form, QPushButton*& ok, QPushButton*& abbrechen);

// A new page of the user windows' page control.
QWidget* BenutzerSeite(QTabWidget* seiten, const char* name, const QString& caption);

// A dialog about one user, whose caption names him: "<caption> für '<login>'".
class TFuerBenutzerD : public TFormBaseDetail {
    Q_OBJECT
public:
    using TFormBaseDetail::TFormBaseDetail;
    void Init() override;
    void SetFuerBenutzer(int32_t sbenutzerId, const QString& anmeldename);

    int32_t fFuerBenutzer = 0;

private:
    QString fCaption;
};

class TfmMandantenRechteD : public TFuerBenutzerD {
    Q_OBJECT
public:
    explicit TfmMandantenRechteD(QWidget* owner = nullptr);
    void Load() override;
    void Save() override;

    QTreeWidget* lvMandanten = nullptr;
    QPushButton* nbAlle = nullptr;
    QPushButton* nbKeine = nullptr;
    QPushButton* nbOk = nullptr;
    QPushButton* nbAbbrechen = nullptr;

private:
    void alleSetzen(bool berechtigt);
    void itemGeaendert(QTreeWidgetItem* item);
    // Per item (in list order) the state it was loaded with.
    std::vector<bool> fGeladen;
    bool fSetzt = false;
};
