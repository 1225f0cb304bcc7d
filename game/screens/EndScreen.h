#pragma once

#include "GameSession.h"
#include "screens/FramedText.h"
#include "screens/HighScores.h"

#include <string>
#include <vector>

#include <zintar/objects/Object.h>

// The screen after the last life: "GAME OVER", the run's points, floor, strongest sword and
// coins, and the high-score table. P goes back to the start screen, Q ends the program.
class EndScreen : public zn::Object {
public:
  // rank: the run's place in the table from 1, 0 when it is not among the best.
  EndScreen(const ScoreEntry &run, const RunRecord &record, int rank);

  // Keyboard: a press of P opens the start screen, a press of Q sets game over (keys held
  // over from play do nothing). Step: takes away whatever play left behind.
  int eventHandler(const zn::Event *p_e) override;
  // The text in a frame, in the middle of the view.
  int draw() override;

  // The screen's lines, top to bottom, without the frame.
  const std::vector<std::string> &getLines() const { return panel.getLines(); }

private:
  void backToStart();

  FramedText panel;
  int highlighted_line; // the run's row in the table, or -1
};

// The table as rows of text "rank. points points  floor F  date", best first.
std::vector<std::string> scoreRows(const HighScores &scores);
