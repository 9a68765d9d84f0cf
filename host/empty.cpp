// Keeps the product library non-empty until the product sources arrive.
