PRAGMA foreign_keys=OFF;
BEGIN TRANSACTION;
CREATE TABLE games (
  id INTEGER PRIMARY KEY,
  secret_salt TEXT NOT NULL,
  secret_digest TEXT NOT NULL,
  game_settings TEXT NOT NULL DEFAULT '{}',
  remote_settings TEXT,
  ab_test_id INTEGER,
  ab_test_group INTEGER
);
INSERT INTO games VALUES(3,'e17dc38eaa358043783f3b27077e9cfa','4c707a0a3c000bd3a9c67666364656de0f66982facd57cca7d8e307e7ba9478d','{}',NULL,NULL,NULL);
CREATE TABLE players (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  game_id INTEGER NOT NULL REFERENCES games(id),
  device_id TEXT NOT NULL,
  created_ms INTEGER NOT NULL,
  last_seen_ms INTEGER NOT NULL,
  platform INTEGER NOT NULL,
  device_model TEXT NOT NULL,
  device_os TEXT NOT NULL,
  language TEXT NOT NULL,
  client_version TEXT NOT NULL,
  user_age INTEGER NOT NULL,
  advertiser_id TEXT,
  duplicates_ignored INTEGER NOT NULL DEFAULT 0,
  UNIQUE (game_id, device_id)
);
INSERT INTO players VALUES(4204754187765224,3,'demo-1-3',1798867321994,1798867321994,2,'Pixel 7','Android 14','English','1.4',0,NULL,0);
INSERT INTO players VALUES(4405981528993145,3,'demo-1-2',1798890988203,1798890988203,2,'Redmi Note 12','Android 14','English','1.4',0,NULL,0);
INSERT INTO players VALUES(7866541739956429,3,'demo-1-0',1798676713744,1798870654512,2,'Pixel 7','Android 14','English','1.4',0,NULL,0);
INSERT INTO players VALUES(8748249106283382,3,'demo-1-1',1798883590412,1798883590412,2,'Moto G54','Android 14','English','1.4',0,NULL,0);
CREATE TABLE quality_levels (
  game_id INTEGER NOT NULL REFERENCES games(id),
  device_model TEXT NOT NULL,
  level INTEGER NOT NULL,
  PRIMARY KEY (game_id, device_model)
);
INSERT INTO quality_levels VALUES(3,'PC',4);
CREATE TABLE progress_uploads (
  player_id INTEGER NOT NULL REFERENCES players(id),
  upload_id TEXT NOT NULL,
  PRIMARY KEY (player_id, upload_id)
);
INSERT INTO progress_uploads VALUES(7866541739956429,'start');
INSERT INTO progress_uploads VALUES(7866541739956429,'day-20818');
INSERT INTO progress_uploads VALUES(7866541739956429,'day-20820');
INSERT INTO progress_uploads VALUES(8748249106283382,'start');
INSERT INTO progress_uploads VALUES(8748249106283382,'day-20820');
INSERT INTO progress_uploads VALUES(4405981528993145,'start');
INSERT INTO progress_uploads VALUES(4405981528993145,'day-20820');
INSERT INTO progress_uploads VALUES(4204754187765224,'start');
CREATE TABLE progress_totals (
  player_id INTEGER NOT NULL REFERENCES players(id),
  step_name TEXT NOT NULL,
  status INTEGER NOT NULL,
  step_count INTEGER NOT NULL,
  step_duration INTEGER NOT NULL,
  PRIMARY KEY (player_id, step_name, status)
);
INSERT INTO progress_totals VALUES(7866541739956429,'GameStart',1,1,21);
INSERT INTO progress_totals VALUES(7866541739956429,'L001',1,1,118);
INSERT INTO progress_totals VALUES(7866541739956429,'L002',1,1,61);
INSERT INTO progress_totals VALUES(7866541739956429,'L003',1,1,130);
INSERT INTO progress_totals VALUES(8748249106283382,'GameStart',1,1,5);
INSERT INTO progress_totals VALUES(8748249106283382,'L001',1,1,134);
INSERT INTO progress_totals VALUES(8748249106283382,'L002',1,1,82);
INSERT INTO progress_totals VALUES(4405981528993145,'GameStart',1,1,30);
INSERT INTO progress_totals VALUES(4405981528993145,'L001',1,1,126);
INSERT INTO progress_totals VALUES(4405981528993145,'L002',1,1,140);
INSERT INTO progress_totals VALUES(4204754187765224,'GameStart',1,1,15);
CREATE TABLE session_records (
  player_id INTEGER NOT NULL REFERENCES players(id),
  record_key TEXT NOT NULL,
  duration INTEGER NOT NULL,
  impressions TEXT NOT NULL,
  watch_count INTEGER NOT NULL,
  copies INTEGER NOT NULL, received_day INTEGER,
  PRIMARY KEY (player_id, record_key, duration, impressions)
);
INSERT INTO session_records VALUES(7866541739956429,'7866541739956429_1798677513',246,'{"impressionDataList":[{"g":"","n":"admob","f":"banner","c":4,"r":0.001600}]}',4,1,20818);
INSERT INTO session_records VALUES(7866541739956429,'7866541739956429_1798871236',118,'{"impressionDataList":[{"g":"","n":"admob","f":"banner","c":2,"r":0.000800},{"g":"","n":"unity","f":"rewarded","c":1,"r":0.030000}]}',3,1,20820);
INSERT INTO session_records VALUES(7866541739956429,'7866541739956429_1798872088',395,'{"impressionDataList":[{"g":"","n":"admob","f":"banner","c":4,"r":0.001600},{"g":"","n":"unity","f":"interstitial","c":2,"r":0.024000}]}',6,1,20820);
INSERT INTO session_records VALUES(7866541739956429,'7866541739956429_1798872365',298,'{"impressionDataList":[{"g":"","n":"admob","f":"banner","c":4,"r":0.001600},{"g":"","n":"admob","f":"interstitial","c":2,"r":0.024000}]}',6,1,20820);
INSERT INTO session_records VALUES(8748249106283382,'8748249106283382_1798883949',60,'{"impressionDataList":[{"g":"","n":"unity","f":"rewarded","c":1,"r":0.030000}]}',1,1,20820);
INSERT INTO session_records VALUES(8748249106283382,'8748249106283382_1798884162',80,'{"impressionDataList":[{"g":"","n":"admob","f":"banner","c":1,"r":0.000400},{"g":"","n":"unity","f":"interstitial","c":2,"r":0.024000}]}',3,1,20820);
INSERT INTO session_records VALUES(4405981528993145,'4405981528993145_1798891863',69,'{"impressionDataList":[{"g":"","n":"admob","f":"banner","c":5,"r":0.002000},{"g":"","n":"admob","f":"interstitial","c":2,"r":0.024000}]}',7,1,20820);
INSERT INTO session_records VALUES(4405981528993145,'4405981528993145_1798892086',178,'{"impressionDataList":[{"g":"","n":"admob","f":"banner","c":3,"r":0.001200},{"g":"","n":"admob","f":"interstitial","c":2,"r":0.024000}]}',5,1,20820);
INSERT INTO session_records VALUES(4204754187765224,'4204754187765224_1798868290',255,'{"impressionDataList":[{"g":"","n":"admob","f":"banner","c":4,"r":0.001600},{"g":"","n":"admob","f":"interstitial","c":1,"r":0.012000},{"g":"","n":"unity","f":"rewarded","c":1,"r":0.030000}]}',6,1,20820);
INSERT INTO session_records VALUES(4204754187765224,'4204754187765224_1798869149',319,'{"impressionDataList":[{"g":"","n":"admob","f":"banner","c":2,"r":0.000800},{"g":"","n":"unity","f":"interstitial","c":1,"r":0.012000}]}',3,1,20820);
CREATE TABLE session_confirmations (
  game_id INTEGER NOT NULL REFERENCES games(id),
  record_key TEXT NOT NULL,
  player_id INTEGER,
  PRIMARY KEY (game_id, record_key)
);
CREATE TABLE legacy_sessions (
  id INTEGER PRIMARY KEY,
  player_id INTEGER NOT NULL REFERENCES players(id),
  duration INTEGER NOT NULL,
  rewarded INTEGER NOT NULL,
  interstitial INTEGER NOT NULL,
  banner INTEGER NOT NULL,
  est_banner INTEGER NOT NULL,
  est_interstitial INTEGER NOT NULL,
  est_rewarded INTEGER NOT NULL
, received_day INTEGER);
CREATE TABLE account_facts (
  player_id INTEGER NOT NULL REFERENCES players(id),
  fact TEXT NOT NULL,
  value TEXT NOT NULL,
  reports INTEGER NOT NULL,
  PRIMARY KEY (player_id, fact)
);
CREATE TABLE performance_reports (
  id INTEGER PRIMARY KEY,
  game_id INTEGER NOT NULL REFERENCES games(id),
  player_id INTEGER REFERENCES players(id),
  device_model TEXT NOT NULL,
  device_os TEXT NOT NULL,
  quality_setting INTEGER NOT NULL,
  initial_fps INTEGER NOT NULL,
  final_fps INTEGER NOT NULL,
  received_ms INTEGER NOT NULL
);
INSERT INTO performance_reports VALUES(1,3,7866541739956429,'Pixel 7','Android 14',4,42,57,1798676773744);
INSERT INTO performance_reports VALUES(2,3,8748249106283382,'Moto G54','Android 14',2,20,33,1798883650412);
INSERT INTO performance_reports VALUES(3,3,4405981528993145,'Redmi Note 12','Android 14',2,30,42,1798891048203);
INSERT INTO performance_reports VALUES(4,3,4204754187765224,'Pixel 7','Android 14',4,57,62,1798867381994);
CREATE TABLE campaign_installs (
  game_id INTEGER NOT NULL REFERENCES games(id),
  device_id TEXT NOT NULL,
  media_source TEXT NOT NULL,
  campaign TEXT,
  ad_group TEXT,
  creative TEXT,
  PRIMARY KEY (game_id, device_id)
);
INSERT INTO campaign_installs VALUES(3,'demo-1-1','video','launch',NULL,NULL);
CREATE TABLE conversion_data_asked (
  game_id INTEGER NOT NULL,
  device_id TEXT NOT NULL,
  PRIMARY KEY (game_id, device_id)
);
CREATE TABLE activity_days (
  player_id INTEGER NOT NULL REFERENCES players(id),
  day INTEGER NOT NULL,
  sessions INTEGER NOT NULL DEFAULT 0,
  seconds INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (player_id, day)
);
INSERT INTO activity_days VALUES(7866541739956429,20818,1,246);
INSERT INTO activity_days VALUES(7866541739956429,20820,3,811);
INSERT INTO activity_days VALUES(8748249106283382,20820,2,140);
INSERT INTO activity_days VALUES(4405981528993145,20820,2,247);
INSERT INTO activity_days VALUES(4204754187765224,20820,2,574);
CREATE TABLE settings_versions (
  game_id INTEGER NOT NULL REFERENCES games(id),
  version INTEGER NOT NULL,
  changed_by TEXT NOT NULL,
  changed_ms INTEGER NOT NULL,
  game_settings TEXT NOT NULL,
  remote_settings TEXT, quality_levels TEXT NOT NULL DEFAULT '{}',
  PRIMARY KEY (game_id, version)
);
INSERT INTO settings_versions VALUES(3,1,'command line',1798856877010,'{}',NULL,'{"PC":4}');
CREATE TABLE fault (
  id INTEGER PRIMARY KEY CHECK (id = 1),
  mode TEXT NOT NULL,
  endpoint TEXT,
  remaining INTEGER
);
INSERT INTO fault VALUES(1,'500',NULL,3);
CREATE TABLE console_accounts (
  user TEXT PRIMARY KEY,
  password_hash TEXT NOT NULL,
  role TEXT NOT NULL CHECK (role IN ('viewer', 'editor'))
);
INSERT INTO console_accounts VALUES('maker','$argon2id$v=19$m=65536,t=2,p=1$3agHBrgaCezMA+i8g3xGCA$onPK2kn8dL40PCQ69xz8bOy8GJ8cYkjQZ5aOTzLUjRw','editor');
CREATE TABLE console_grants (
  user TEXT NOT NULL REFERENCES console_accounts(user) ON DELETE CASCADE,
  game_id INTEGER NOT NULL REFERENCES games(id),
  PRIMARY KEY (user, game_id)
);
INSERT INTO console_grants VALUES('maker',3);
CREATE TABLE console_sessions (
  token_digest TEXT PRIMARY KEY,
  user TEXT NOT NULL REFERENCES console_accounts(user) ON DELETE CASCADE,
  created_ms INTEGER NOT NULL,
  last_seen_ms INTEGER NOT NULL
);
CREATE TABLE console_login_failures (
  id INTEGER PRIMARY KEY,
  user TEXT NOT NULL,
  peer TEXT NOT NULL,
  at_ms INTEGER NOT NULL
);
CREATE TABLE ad_days (
  game_id INTEGER NOT NULL,
  day INTEGER NOT NULL,
  unreadable INTEGER NOT NULL,
  format TEXT NOT NULL,
  network TEXT NOT NULL,
  impressions INTEGER NOT NULL,
  revenue REAL NOT NULL,
  PRIMARY KEY (game_id, day, unreadable, format, network)
);
INSERT INTO ad_days VALUES(3,20818,0,'banner','admob',4,0.0016000000000000000766);
INSERT INTO ad_days VALUES(3,20820,0,'banner','admob',25,0.010000000000000000208);
INSERT INTO ad_days VALUES(3,20820,0,'rewarded','unity',3,0.089999999999999996669);
INSERT INTO ad_days VALUES(3,20820,0,'interstitial','unity',5,0.059999999999999997779);
INSERT INTO ad_days VALUES(3,20820,0,'interstitial','admob',7,0.084000000000000005218);
CREATE TABLE experiments (
  game_id INTEGER NOT NULL REFERENCES games(id),
  id INTEGER NOT NULL,
  groups TEXT NOT NULL,
  new_players_only INTEGER NOT NULL,
  started_ms INTEGER NOT NULL,
  stopped_ms INTEGER,
  PRIMARY KEY (game_id, id)
);
INSERT INTO experiments VALUES(3,1,'[{"name":"A","weight":50.0,"settings":"{}"},{"name":"B","weight":50.0,"settings":"{}"}]',0,1798675200000,NULL);
CREATE TABLE experiment_key (
  id INTEGER PRIMARY KEY CHECK (id = 1),
  key_hex TEXT NOT NULL
);
INSERT INTO experiment_key VALUES(1,'56b15abe9a73c89472126c66c860593fb0c3fbc95b8e3f1159e4e97c6eaa25be');
CREATE TABLE experiment_assignments (
  game_id INTEGER NOT NULL,
  experiment_id INTEGER NOT NULL,
  player_id INTEGER NOT NULL REFERENCES players(id),
  group_index INTEGER NOT NULL,
  assigned_ms INTEGER NOT NULL,
  report_matched INTEGER,
  PRIMARY KEY (game_id, experiment_id, player_id),
  FOREIGN KEY (game_id, experiment_id) REFERENCES experiments(game_id, id)
);
INSERT INTO experiment_assignments VALUES(3,1,7866541739956429,1,1798676713744,NULL);
INSERT INTO experiment_assignments VALUES(3,1,8748249106283382,0,1798883590412,NULL);
INSERT INTO experiment_assignments VALUES(3,1,4405981528993145,0,1798890988203,NULL);
INSERT INTO experiment_assignments VALUES(3,1,4204754187765224,1,1798867321994,NULL);
DELETE FROM sqlite_sequence;
INSERT INTO sqlite_sequence VALUES('players',8748249106283382);
CREATE INDEX players_by_game ON players (game_id, created_ms);
CREATE INDEX console_login_failures_by_time ON console_login_failures (at_ms);
CREATE UNIQUE INDEX experiments_running ON experiments (game_id)
  WHERE stopped_ms IS NULL;
COMMIT;
