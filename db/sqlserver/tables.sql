-- The tables of the sites and batch database, for SQL Server.
-- Each statement ends with a semicolon at the end of a line.

-- One row per customer site listed in the database; Account is the key the other tables refer to.
CREATE TABLE [PanelSite] (
  [Account] NVARCHAR(255) NOT NULL PRIMARY KEY,
  [PanelSiteName] NVARCHAR(255),
  [SystemManager] NVARCHAR(255),
  [Address] NVARCHAR(255),
  [City] NVARCHAR(255),
  [State] NVARCHAR(255),
  [ZipCode] NVARCHAR(64),
  [PrimaryPhoneNo] NVARCHAR(64),
  [PrimaryComMode] NVARCHAR(64),
  [SecondaryPhoneNo] NVARCHAR(64),
  [SecondaryComMode] NVARCHAR(64),
  [AdditionalInfo] NVARCHAR(1024),
  [Contact1] NVARCHAR(64),
  [Contact2] NVARCHAR(64),
  [Contact3] NVARCHAR(64),
  [Contact4] NVARCHAR(64),
  [Pass] NVARCHAR(255),
  [InstDate] NVARCHAR(64),
  [LastDiag] NVARCHAR(64),
  [BranchOffice] NVARCHAR(255),
  [TimeZone] NVARCHAR(64),
  [ContractNum] NVARCHAR(255),
  [MasterDownloadCode] NVARCHAR(255),
  [InstallerDownloadCode] NVARCHAR(255),
  [MasterCode] NVARCHAR(255),
  [InstallerCode] NVARCHAR(255),
  [Model] NVARCHAR(255),
  [FilePath] NVARCHAR(1024),
  [Modified] DATETIME,
  [LastPeriodicStatus] NVARCHAR(64),
  [LastPeriodicTimeNDate] DATETIME,
  [NextPeriodicTime] DATETIME
);

-- The problems a panel reported in its last status report, one line per row.
CREATE TABLE [StatusTable] (
  [Account#] NVARCHAR(255),
  [Status] NVARCHAR(1024),
  [TimeNDate] DATETIME
);
CREATE INDEX [IX_StatusTable_1] ON [StatusTable] ([Account#]);

-- One batch task; Task# is given by the database and grows with every insert.
CREATE TABLE [BatchTask] (
  [Task#] INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
  [Description] NVARCHAR(255),
  [CreateDateTime] SMALLDATETIME,
  [CreateBy] NVARCHAR(255),
  [Type] INTEGER,
  [Status] INTEGER,
  [CompleteDateTime] DATETIME,
  [Retries] INTEGER
);

-- One account of a batch task and its result.
CREATE TABLE [BatchAccount] (
  [Account#] NVARCHAR(255),
  [Task#] INTEGER,
  [Status] INTEGER,
  [Performer] NVARCHAR(255),
  [CompleteDateTime] DATETIME
);
CREATE INDEX [IX_BatchAccount_1] ON [BatchAccount] ([Task#], [Status]);
CREATE INDEX [IX_BatchAccount_2] ON [BatchAccount] ([Account#]);

-- The change records of a batch task.
CREATE TABLE [BatchTaskInformation] (
  [Task#] INTEGER,
  [TableName] NVARCHAR(255),
  [Field] NVARCHAR(255),
  [Record] NVARCHAR(64),
  [Data] NVARCHAR(2000)
);
CREATE INDEX [IX_BatchTaskInformation_1] ON [BatchTaskInformation] ([Task#]);

-- The zones in use of a site as its panel reported them.
CREATE TABLE [ZoneDefinition] (
  [Account] NVARCHAR(255),
  [Zone#] NVARCHAR(64),
  [Type] NVARCHAR(255),
  [Name] NVARCHAR(255),
  [Chime] NVARCHAR(64)
);
CREATE INDEX [IX_ZoneDefinition_1] ON [ZoneDefinition] ([Account]);

-- Event-log records a panel reported; SeriaNo grows with every insert.
CREATE TABLE [EventLogsTable] (
  [SeriaNo] INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
  [Account#] NVARCHAR(255),
  [ZoneOrUser] NVARCHAR(255),
  [ZoneName] NVARCHAR(255),
  [EventType] NVARCHAR(255),
  [EventDate] NVARCHAR(64),
  [EventTime] NVARCHAR(64)
);
CREATE INDEX [IX_EventLogsTable_1] ON [EventLogsTable] ([Account#], [SeriaNo]);
