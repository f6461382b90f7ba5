-- The tables of the sites and batch database, for SQLite.
-- Each statement ends with a semicolon at the end of a line.

-- One row per customer site listed in the database; Account is the key the other tables refer to.
CREATE TABLE "PanelSite" (
  "Account" VARCHAR(255) NOT NULL PRIMARY KEY,
  "PanelSiteName" VARCHAR(255),
  "SystemManager" VARCHAR(255),
  "Address" VARCHAR(255),
  "City" VARCHAR(255),
  "State" VARCHAR(255),
  "ZipCode" VARCHAR(64),
  "PrimaryPhoneNo" VARCHAR(64),
  "PrimaryComMode" VARCHAR(64),
  "SecondaryPhoneNo" VARCHAR(64),
  "SecondaryComMode" VARCHAR(64),
  "AdditionalInfo" VARCHAR(1024),
  "Contact1" VARCHAR(64),
  "Contact2" VARCHAR(64),
  "Contact3" VARCHAR(64),
  "Contact4" VARCHAR(64),
  "Pass" VARCHAR(255),
  "InstDate" VARCHAR(64),
  "LastDiag" VARCHAR(64),
  "BranchOffice" VARCHAR(255),
  "TimeZone" VARCHAR(64),
  "ContractNum" VARCHAR(255),
  "MasterDownloadCode" VARCHAR(255),
  "InstallerDownloadCode" VARCHAR(255),
  "MasterCode" VARCHAR(255),
  "InstallerCode" VARCHAR(255),
  "Model" VARCHAR(255),
  "FilePath" VARCHAR(1024),
  "Modified" TIMESTAMP,
  "LastPeriodicStatus" VARCHAR(64),
  "LastPeriodicTimeNDate" TIMESTAMP,
  "NextPeriodicTime" TIMESTAMP
);

-- The problems a panel reported in its last status report, one line per row.
CREATE TABLE "StatusTable" (
  "Account#" VARCHAR(255),
  "Status" VARCHAR(1024),
  "TimeNDate" TIMESTAMP
);
CREATE INDEX "IX_StatusTable_1" ON "StatusTable" ("Account#");

-- One batch task; Task# is given by the database and grows with every insert.
CREATE TABLE "BatchTask" (
  "Task#" INTEGER PRIMARY KEY AUTOINCREMENT,
  "Description" VARCHAR(255),
  "CreateDateTime" TIMESTAMP,
  "CreateBy" VARCHAR(255),
  "Type" INTEGER,
  "Status" INTEGER,
  "CompleteDateTime" TIMESTAMP,
  "Retries" INTEGER
);

-- One account of a batch task and its result.
CREATE TABLE "BatchAccount" (
  "Account#" VARCHAR(255),
  "Task#" INTEGER,
  "Status" INTEGER,
  "Performer" VARCHAR(255),
  "CompleteDateTime" TIMESTAMP
);
CREATE INDEX "IX_BatchAccount_1" ON "BatchAccount" ("Task#", "Status");
CREATE INDEX "IX_BatchAccount_2" ON "BatchAccount" ("Account#");

-- The change records of a batch task.
CREATE TABLE "BatchTaskInformation" (
  "Task#" INTEGER,
  "TableName" VARCHAR(255),
  "Field" VARCHAR(255),
  "Record" VARCHAR(64),
  "Data" VARCHAR(2000)
);
CREATE INDEX "IX_BatchTaskInformation_1" ON "BatchTaskInformation" ("Task#");

-- The zones in use of a site as its panel reported them.
CREATE TABLE "ZoneDefinition" (
  "Account" VARCHAR(255),
  "Zone#" VARCHAR(64),
  "Type" VARCHAR(255),
  "Name" VARCHAR(255),
  "Chime" VARCHAR(64)
);
CREATE INDEX "IX_ZoneDefinition_1" ON "ZoneDefinition" ("Account");

-- Event-log records a panel reported; SeriaNo grows with every insert.
CREATE TABLE "EventLogsTable" (
  "SeriaNo" INTEGER PRIMARY KEY AUTOINCREMENT,
  "Account#" VARCHAR(255),
  "ZoneOrUser" VARCHAR(255),
  "ZoneName" VARCHAR(255),
  "EventType" VARCHAR(255),
  "EventDate" VARCHAR(64),
  "EventTime" VARCHAR(64)
);
CREATE INDEX "IX_EventLogsTable_1" ON "EventLogsTable" ("Account#", "SeriaNo");
