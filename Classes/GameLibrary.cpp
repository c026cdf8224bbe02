// Placeholder translation unit so the game library builds while its folders fill up.
