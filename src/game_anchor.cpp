// Keeps the game library non-empty before its components exist.
namespace campaign {
int game_anchor = 0;
}
