#pragma once

#include "screens/HighScores.h"

#include <string>

struct Weapon;

// What one run has done so far, for the end screen.
struct RunRecord {
  int coins = 0;          // coins taken
  std::string best_sword; // the strongest weapon held (by attack); "" for none
  int best_attack = 0;    // its attack
};

// The game's settings that go beyond the engine's, the record of the current run and the
// high-score table; one for the whole program.
//   game_over_screen  (default false): the last life shows an end screen, with the
//                     high-score table, instead of ending the program; the start screen
//                     shows the table too
//   high_score_file   (default torv-scores.txt beside the settings file)
//   keep_inside_world (default false): enemies and items are placed wholly inside the
//                     world, never cut by its edge
//   hud_rows          (default 0): rows above and below the world kept for the HUD
class GameSession {
public:
  static GameSession &getInstance();
  GameSession(const GameSession &) = delete;
  GameSession &operator=(const GameSession &) = delete;

  // Reads the settings from the engine's configuration text; the table is read on first use.
  void loadSettings();

  bool gameOverScreen() const { return game_over_screen; }
  const std::string &highScoreFile() const { return high_score_file; }
  bool keepInsideWorld() const { return keep_inside_world; }
  int hudRows() const { return hud_rows; }

  // The table, read from the file the first time it is asked for.
  const HighScores &scores();

  // A new run begins: its record is cleared.
  void startRun();
  void noteCoin();
  void noteWeapon(const Weapon &weapon);
  const RunRecord &run() const { return record; }

  // The last life is gone. Without the end screen the game is set over; with it the run
  // goes into the table (dated by the engine's calendar time, which replays give back),
  // the play objects leave the world and the end screen comes up. Only the first call of
  // a run counts.
  void endRun();

  // Whether the play objects are being taken away: their destructors then leave nothing
  // behind (no new knight, no dropped coin, no sound).
  bool isClearing() const { return clearing; }

  // Marks every object of play for deletion: all but the pause, the start and end screens.
  static void clearPlay();

private:
  GameSession();

  bool game_over_screen = false;
  bool keep_inside_world = false;
  int hud_rows = 0;
  std::string high_score_file;
  bool scores_loaded = false;
  HighScores table;
  RunRecord record;
  bool run_over = false;
  bool clearing = false;
};
