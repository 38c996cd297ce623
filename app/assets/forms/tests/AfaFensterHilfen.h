#pragma once
// What the fixed-asset window tests share: the main form with a client area for child windows,
// scripted dialogs, and keys sent to a control of an active window.

#include "app/assets/tests/AfaFixture.h"

#include "base/forms/Application.h"
#include "base/forms/FBaseBrowse.h"
#include "base/forms/FBase.h"
#include "base/forms/UiServices.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QVBoxLayout>

// The window whose client area carries the child windows, as the main window's does.
class AfaMdiHost : public TFormBase {
public:
    AfaMdiHost()
    {
        setObjectName(QStringLiteral("fmAfaHost"));
        auto* area = new QMdiArea(this);
        auto* l = new QVBoxLayout(this);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(area);
        SetMdiClient(area);
        resize(1100, 760);
    }
};

inline void afaAktiv(QWidget* w)
{
    QApplication::setActiveWindow(w->window());
    w->window()->activateWindow();
    QApplication::processEvents();
}

inline void afaTaste(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    afaAktiv(w);
    w->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    QTest::keyClick(w, Qt::Key(key), mods);
    QApplication::processEvents();
}

// The asset client with the main form shown; every dialog the test does not expect fails it.
class AfaFensterFixture : public AfaFixture {
protected:
    void SetUp() override
    {
        AfaFixture::SetUp();
        if (HasFatalFailure())
            return;
        host = new AfaMdiHost;
        Application().SetMainForm(host);
        host->show();
    }
    void TearDown() override
    {
        // The child windows the test opened go with their main form.
        for (TFormBaseBrowse* b : host->findChildren<TFormBaseBrowse*>())
            delete b;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Application().SetMainForm(nullptr);
        delete host;
        EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(QStringLiteral("\n")).toStdString();
        EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(QStringLiteral("\n")).toStdString();
        AfaFixture::TearDown();
    }
    TScriptedUiScope ui;
    AfaMdiHost* host = nullptr;
};
