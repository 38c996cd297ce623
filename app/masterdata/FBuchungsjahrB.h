#pragma once
// The list of the client's fiscal years, newest first; its detail creates a year behind the
// latest one (under the database lock) and changes the few values that may change outside the
// editor. Years are removed only in the editor.

#include "base/controls/FCustBrowse.h"

class TBaseBuchungsjahr;

class TfmBuchungsjahrB : public TFormCustomBrowse {
    Q_OBJECT
public:
    explicit TfmBuchungsjahrB(QWidget* owner = nullptr);

    TFormClass GetDetailClass() override;
    void SetupDetailForm() override;
    int ShowDetail(TDetailMode mode) override;
    void New() override { ShowDetail(dmNewAndGoBack); }
    void FormShow() override;

    // Before showing: select the user's current fiscal year.
    bool SelectAktBuchungsjahr = false;
    void AktJahrWaehlen();
    // The typed year jumps to the year ending on 31 December of it, or the next older one.
    void SpeedSelect(const QString& text);
    int32_t SelectedID();

    // The list as a selection below the field, opened on the year ending when auf does (none: on
    // the newest); the id chosen, 0 when cancelled.
    static int32_t Waehlen(QWidget* feld, const TBaseBuchungsjahr* auf = nullptr);
};
