// The texts that the dialogue and its reports print, each the one text item
// of its own record. laplace-view reads transcripts by the same texts, so a
// change here changes both at once.
#pragma once

#include <array>
#include <string_view>

namespace laplace::solver::texts {

inline constexpr char TITLE[] = "THIS PROGRAM CALCULATES THE VALUES FOR THE LAPLACE FUNCTION";
inline constexpr char SPACER[] = "  ";
inline constexpr char SPACING_PROMPT[] = "Input the DX Value and DY Value with space and hit Return:";
inline constexpr char LOWER_PROMPT[] = "What is the Lower Boundary Value";
inline constexpr char RIGHT_PROMPT[] = "What is the Right Boundary Value";
inline constexpr char LEFT_PROMPT[] = "What is the Left Boundary Value";
inline constexpr char UPPER_PROMPT[] = "What is the Upper Boundary Value";
inline constexpr char BOUNDARY_HEADING[] = "The Boundary Values of the Grid for Velocity Potential are as Follows:";
inline constexpr char INITIAL_HEADING[] = "THE INITIAL VALUES FOR THE GRID BESIDES THE BOUNDARY POINTS ARE";
inline constexpr char CONTINUE_PROMPT[] = "PRESS Y FOR THE PROGRAM TO CONTINUE";
inline constexpr char COUNT_PROMPT[] = "How Many Iterations Should be Calculated?";
inline constexpr char MENU_NEW_SPACING[] = "IF YOU WANT TO CHANGE THE DX AND DY VALUE TYPE A";
inline constexpr char MENU_NEW_COUNT[] = "TYPE B FOR CHANGING THE NUMBER OF ITERATIONS";
inline constexpr char MENU_START_OVER[] = "TYPE C FOR STARTING OVER FROM THE BEGINNING WITH TOTALLY NEW VALUES";
inline constexpr char MENU_END[] = "TYPE D FOR ENDING THE PROGRAM";
inline constexpr char NEW_COUNT_PROMPT[] = "Input the New Number of Iterations:";
inline constexpr char BLANK[] = " ";

// The menu's lines in the order they are printed.
inline constexpr std::array<std::string_view, 4> MENU = {MENU_NEW_SPACING, MENU_NEW_COUNT, MENU_START_OVER,
                                                         MENU_END};

}  // namespace laplace::solver::texts
