#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>

#include "sites/ui/connection_dialog.h"
#include "support/qt_application.h"
#include "support/temp_folder.h"

TEST(ConnectionDialog, BuildsTheStringFromTheFieldsAndTestsIt) {
    testApplication();
    TempFolder folder;
    CConnectionDialog dialog;
    dialog.fileEdit()->setText(QString::fromStdString((folder / "sites.db").string()));
    EXPECT_EQ(dialog.ConnectionString(), "Driver=SQLite3;Database=" + (folder / "sites.db").string() + ";Timeout=5000;");
    EXPECT_TRUE(dialog.TestConnection().contains("succeeded"));

    dialog.kindBox()->setCurrentIndex(dialog.kindBox()->findData(CConnectionChoice::PostgreSQL));
    dialog.serverEdit()->setText("127.0.0.1");
    dialog.portEdit()->setText("1");
    dialog.databaseEdit()->setText("central");
    dialog.userEdit()->setText("op");
    dialog.passwordEdit()->setText("pa;ss");
    const std::string text = dialog.ConnectionString();
    EXPECT_EQ(text, "Driver=PostgreSQL Unicode;Server=127.0.0.1;Port=1;Database=central;UID=op;PWD={pa;ss};");
    EXPECT_TRUE(dialog.TestConnection().contains("failed"));

    CConnectionDialog edit;
    edit.SetChoice(CConnectionChoice::FromConnectionString(text));
    EXPECT_EQ(edit.ConnectionString(), text);
    EXPECT_EQ(edit.passwordEdit()->echoMode(), QLineEdit::Password);
}
