// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/WindowFixture.h"

#include "support/TestJpeg.h"

#include <QDir>
#include <QFile>

// Gives each test a temporary folder tree and a window built on scripted services. SetUp creates
// the folders and points the environment at them; the test may then adjust the environment, files
// and answers before it constructs the window, with or without start-up. TearDown destroys the
// window first, while the services and folders still exist.
void WindowFixture::SetUp() {
    ASSERT_TRUE(root_.isValid());
    for (const char* sub : {"program", "temp", "work"}) ASSERT_TRUE(QDir(Root()).mkpath(sub));
    volumes.paths = {QStringLiteral("/"), Root() + '/'};
    environment.programFolder = ProgramFolder();
    environment.temp = TempFolder();
    environment.systemTemp = TempFolder();
    // Only named here; unlike the program, temp and work folders it is not created.
    environment.userConfigFolder = Root() + "/config";
    environment.workingDirectory = WorkFolder();
}

void WindowFixture::TearDown() {
    // There is no window when a test never constructed one or SetUp stopped early.
    if (window_) window_->hide();
    window_.reset();
}

QString WindowFixture::MakeFolder(const QString& relative) {
    QDir(Root()).mkpath(relative);
    return Root() + '/' + relative;
}

QString WindowFixture::AddPicture(const QString& folder, const QString& name, int width, int height, uint32_t seed) {
    QString path = folder + '/' + name;
    WriteTestJpeg(path, width, height, seed);
    return path;
}

QString WindowFixture::AddTextFile(const QString& folder, const QString& name, const QByteArray& text) {
    QString path = folder + '/' + name;
    QFile f(path);
    // ASSERT_TRUE would not compile here, since it returns without a value.
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    return path;
}

void WindowFixture::WriteSettings(const QByteArray& content) {
    QFile f(SettingsPath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

QByteArray WindowFixture::ReadSettings() const {
    QFile f(SettingsPath());
    // A missing settings file reads as empty, the same as a file without content.
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

ProgramEnvironment WindowFixture::Environment() const { return environment; }

fMain& WindowFixture::Construct() {
    WindowServices services{messages, inputs, fileDialogs, compression, shell, programEnd, volumes};
    // A second call replaces the window, so references returned earlier no longer hold.
    window_ = std::make_unique<fMain>(services, environment);
    return *window_;
}

fMain& WindowFixture::Start() {
    Construct();
    window_->Load();
    return *window_;
}
