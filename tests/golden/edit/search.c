/* The letter b occurs twice on each of the first two lines and not in the last. */
a = b + b;
b = b * 2;
end
