#pragma once
// The frame of a kind's own options in the mass-mailing window: it shows the options of the
// selected messages (greyed where they differ) and writes back what is not grey. A kind tells the
// window through OnNotifyMM when a change must show in the list at once.

#include <QtWidgets/QFrame>

#include <functional>

class TMassMessenger;

class TfrmMassMessengerCustomOptionsFrame : public QFrame {
    Q_OBJECT
public:
    explicit TfrmMassMessengerCustomOptionsFrame(QWidget* parent = nullptr) : QFrame(parent) { }

    // Shows the options of mm's selected messages; without selection every box is disabled.
    virtual void Refresh(TMassMessenger* mm) = 0;
    // Writes every box that is not grey into the options of mm's selected messages.
    virtual void Restore(TMassMessenger* mm) = 0;

    std::function<void(TfrmMassMessengerCustomOptionsFrame*)> OnNotifyMM;

protected:
    void NotifyMM()
    {
        if (OnNotifyMM)
            OnNotifyMM(this);
    }
};
