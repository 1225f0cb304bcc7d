#pragma once

#include "screens/HighScores.h"

#include <string>
#include <vector>

#include <zintar/objects/ViewObject.h>

// The start screen: shows the title and waits for P (play) or Q (quit).
class GameStart : public zn::ViewObject {
public:
  GameStart();

  int eventHandler(const zn::Event *p_event) override;
  // Draws the title sprite as a plain object does, not the view object's text.
  int draw() override;

  // Builds the first room, the player, the first chest and the head-up display.
  void start();

  // Shows the start screen again after a run has ended. Only a fresh press of P or Q
  // counts then, after the frame it reopened in has stepped, so the press that left the
  // end screen does not start a game at once.
  void reopen();

private:
  // Draws the high-score table below the title when the end screen is on.
  int drawScores();
  // Builds the table's title and rows again when the table differs from the one shown.
  void refreshScoreLines(const HighScores &scores);

  bool reopened = false;
  bool armed = false; // a step has passed since the reopening
  bool steps_registered = false;
  std::vector<ScoreEntry> shown_scores; // the table the lines below were built from
  bool score_lines_built = false;
  std::string score_title;
  std::vector<std::string> score_lines; // two runs to a line
};

// Loads every sprite, sound and the music of the game under its label, from the asset
// folders beside the working directory.
void loadResources();

// Puts the pause object (right Shift) and the start screen into the world.
void populateWorld();
